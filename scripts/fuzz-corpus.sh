#!/usr/bin/env bash
# Writes the fuzz targets' seed inputs, tests/fuzz/corpus/<target>/ (kept in
# the tree; the test command's fuzz runs start from them). Binary formats are
# made by the project's own writers (gametool of the optimised build, built
# here when missing); texts are written out below. A seed is a small, valid
# input of its target, so that a short run starts past the first checks.
#   bash scripts/fuzz-corpus.sh
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)
OUT=$ROOT/tests/fuzz/corpus
GAMETOOL=$ROOT/build/tools/gametool
if [ ! -x "$GAMETOOL" ]; then
  cmake -S "$ROOT" -B "$ROOT/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
  cmake --build "$ROOT/build" --target gametool
fi
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
cd "$WORK"

rm -rf "$OUT"
mkdir -p "$OUT"
# seed <target> <file>: the seed from standard input.
seed() {
  mkdir -p "$OUT/$1"
  cat > "$OUT/$1/$2"
}
# bytes <value>...: each value as one byte.
bytes() {
  local v
  for v in "$@"; do printf "\\x$(printf %02x $((v & 255)))"; done
}
le16() { bytes $(($1 & 255)) $(($1 >> 8)); }
le32() { bytes $(($1 & 255)) $(($1 >> 8)) $(($1 >> 16)) $(($1 >> 24)); }
gb() { iconv -f UTF-8 -t GB18030; } # program text is GB2312
gametool() { "$GAMETOOL" "$@"; }

# tga <w> <h> <file>: a picture of w x h pixels (32-bit, top-left origin).
tga() {
  local w=$1 h=$2 x y
  {
    bytes 0 0 2 0 0 0 0 0 0 0 0 0
    le16 "$w"
    le16 "$h"
    bytes 32 0x28
    for ((y = 0; y < h; y++)); do
      for ((x = 0; x < w; x++)); do bytes $((x * 40)) $((y * 50)) 0x80 $(((x + y) % 2 ? 255 : 128)); done
    done
  } > "$3"
}

# --- packs, records, packages ------------------------------------------------
tga 4 3 small.tga
tga 20 18 large.tga
gametool image-tiled small.tga tiled.rec tiled.dat --id 5 --compression 1
gametool image-tiled large.tga parts.rec parts.dat --id 7 --compression 2 --version 2
gametool image-dxt5 small.tga dxt.rec dxt.dat --id 6
gametool mpk images.mpk 0 5:tiled.rec:tiled.dat 6:dxt.rec:dxt.dat
gametool mpk parts.mpk 2 7:parts.rec:parts.dat
mkdir -p one two
gametool res one 55005:images.mpk
gametool res two 55001:parts.mpk 55005:images.mpk

seed res_container one-pack.res < one/055.res
seed res_container two-packs.res < two/055.res
# The first byte x 256 is where the container ends and the waiting pack begins.
for pair in "one/055.res images.mpk" "two/055.res parts.mpk"; do
  set -- $pair
  size=$(stat -c %s "$1")
  {
    bytes $(((size + 255) / 256))
    cat "$1"
    head -c $((((size + 255) / 256) * 256 - size)) /dev/zero
    cat "$2"
  } | seed pack_merge "$(basename "$(dirname "$1")")-and-pack.bin"
done
seed pack_merge container-only.bin < <(bytes 0xFF; cat one/055.res)

printf 'first record' > a.txt
printf '\x00\x01\x02\x03' > b.bin
gametool record-stream stream.bin 1:0:a.txt 0x20000:7:b.bin 3:0:-
seed record_stream three-records.bin < stream.bin
gametool record-stream one.bin 9:1:tiled.rec
seed record_stream image-record.bin < one.bin

# pack_record: version byte, base offset, then the record.
seed pack_record tiled.bin < <(bytes 0; le32 0; cat tiled.rec)
seed pack_record dxt5.bin < <(bytes 0; le32 16; cat dxt.rec)
seed pack_record parts-v2.bin < <(bytes 2; le32 0; cat parts.rec)
# image_data: mode byte (even: a record and its data), or an image file.
seed image_data tiled-record.bin < <(bytes 0; cat tiled.rec tiled.dat)
seed image_data dxt5-record.bin < <(bytes 4; cat dxt.rec dxt.dat)
seed image_data parts-record.bin < <(bytes 4; cat parts.rec parts.dat)
seed image_data picture.tga < <(bytes 1; cat small.tga)

# block_decode: codec byte (0 and 1 raw deflate, 2 LZMA), 3 bytes of size.
head -c 300 "$ROOT/scripts/test.sh" > raw.txt
gametool block 1 raw.txt deflate.blk
gametool block 2 raw.txt lzma.blk
seed block_decode deflate.bin < <(bytes 0; le16 300; bytes 0; cat deflate.blk)
seed block_decode lzma.bin < <(bytes 2; le16 300; bytes 0; cat lzma.blk)
seed block_decode deflate-again.bin < <(bytes 1; le16 300; bytes 0; cat deflate.blk)

printf 'settings=1\r\n' > setting.ini
gametool package setting.ini single.pkg
seed package single-file.pkg < single.pkg
mkdir -p source/data
printf '<one/>' > source/data/one.xml
printf 'two' > source/two.txt
md5() { md5sum "$1" | cut -c1-32; }
printf '\\data, 0, 0, 1\r\n\\data\\one.xml, 11, %s, 1\r\n\\two.txt, 12, %s, 1\r\n\\old, 0, 0, 2\r\n' \
  "$(md5 source/data/one.xml)" "$(md5 source/two.txt)" > diff.txt
gametool patch patch.pkg diff.txt source
seed package patch.pkg < patch.pkg

# patchlist: the first line(s) of a diff list; the package brings "a", "bb", "ccc".
printf '\\a.txt, 1, 0cc175b9c0f1b6a831c399e269772661, 1' | seed patchlist one-file.txt
printf '\\dir, 0, 0, 1\r\n\\dir\\a.txt, 3, 0cc175b9c0f1b6a831c399e269772661, 1' | seed patchlist folder-then-file.txt
printf '\\gone.txt, 0, 1, 2\r\n\\tree, 0, 0, 2\r\n\\a.txt, 1, 0cc175b9c0f1b6a831c399e269772661, 1' |
  seed patchlist deletes.txt

seed mpkfiledata two-packs.xml <<'EOF'
<?xml version="1.0"?>
<MPKFiles>
  <File ID="055005" Size="1298" MD5="0123456789abcdef0123456789ABCDEF"/>
  <File ID="512345" MD5="ABC"/>
</MPKFiles>
EOF

# --- tables --------------------------------------------------------------------
table() { # <name> <id> <rows>: the table as .db, .xml and .dbe seeds
  printf '%s' "$3" > rows.json
  gametool table "$1" rows.json t.db
  gametool table "$1" rows.json t.xml
  seed table_bin "$1.db" < <(bytes "$2"; cat t.db)
  seed table_xml "$1.xml" < <(bytes $(($2 | 0x80)); cat t.xml)
  seed table_xml "$1-text.xml" < <(bytes "$2"; cat t.xml)
}
table Item 11 '[{"Id": 1, "Name": "sword"}, {"Id": 2, "Name": "shield"}]'
table Jump 6 '[{"from_map": "A", "to_map": "B", "jump_pic": 4}]'
table LoadingWords 9 '[{"Content": "first"}, {"Content": "second"}]'

# --- protocol --------------------------------------------------------------------
message() { # <target> <name> <text>
  printf '%s\n' "$3" > m.txt
  gametool msg-encode m.txt m.bin
  seed "$1" "$2.bin" < m.bin
}
message login_messages login-ack '1:1 LoginAck f1=7 f2=0 f3="welcome"'
message login_messages login-req '1:0 LoginReq f1="player" f3=2 f4=x0102 f5="00-11-22"'
message game_messages move-ntf '3:18'
message game_messages player-appear '3:11'
message game_messages enter-map '3:6'
message chat_messages channel-chat '2:3 ChannelChatNtf f1=4 f2.f1="who" f2.f2="hi"'
message chat_messages family-text '2:27 FamilyTextNtf f1=3 f2=x414243'
message global_messages error-ntf '7:0 ErrorNtf f1=-1 f2=258 f3="x"'
message global_messages block '7:21 GlobalMsg21 f1="" f2=2 f3=x0102'
# router: up to four payloads, each after its u16 length (the last takes the rest).
cp "$OUT/game_messages/move-ntf.bin" move.bin
cp "$OUT/chat_messages/channel-chat.bin" chat.bin
cp "$OUT/login_messages/login-ack.bin" ack.bin
seed router one-payload.bin < move.bin
seed router nested.bin < <(
  le16 "$(stat -c %s move.bin)"
  cat move.bin
  le16 "$(stat -c %s chat.bin)"
  cat chat.bin
  cat ack.bin
)

# frame_cutter: capacity (2 bytes), pace, then the stream and the read sizes.
{
  le16 200
  bytes 1
  le32 8; printf 'abcd'; le32 6; printf 'xy'; le32 4
  bytes 3 5 1 0 7 2 2 9
} | seed frame_cutter three-frames.bin
{
  le16 8
  bytes 0
  le32 12; printf 'too long'; bytes 1 1 1 1 1 1
} | seed frame_cutter oversized.bin

# --- maps, world, sound ------------------------------------------------------------
cat > map.txt <<'EOF'
size 12 8
text-a town
text-b road
grid
............
.####..^^...
.#..#..^^...
.#..#....XX.
....#.......
.######.....
............
............
cell 2 2 l1=5 l2=6 obj=7 yoff=-3
effect 1 1 3 0 2
mover cart part=4 stand-ms=500 move-ms=1000 speed=2 move=1,2 stand=3,4 points=1,1,0;6,6,100
guide auto
EOF
gametool map map.txt packed.map
gametool map map.txt plain.map --plain
seed map_file packed.map < packed.map
seed map_file plain.map < plain.map
# terrain_search: from, to (2 bytes each), budget, mode byte, one spare, then the map.
seed terrain_search across.bin < <(le16 0; le16 0; le16 11; le16 7; le16 500; bytes 0 0; cat packed.map)
seed terrain_search guided.bin < <(le16 2; le16 2; le16 9; le16 6; le16 100; bytes 3 0; cat plain.map)

gametool sound-project manifest.xml --project demo ui/click=click.wav amb/wind=wind.ogg,3d,loop music/town=town.ogg,stream
seed sound_manifest demo.xml < manifest.xml
seed sound_manifest nested.xml <<'EOF'
<?xml version="1.0" encoding="GB2312" ?>
<project name="p">
  <group name="a"><group name="b"><event name="e" file="e.wav" volume="0.5" min="2" max="40" pitch="-1,1"/></group></group>
</project>
EOF
gametool map-sound mapsound.xml --preload event,ui/click --preload group,amb --bgm music/town --ese 3,4,amb/wind
# map_sound: the player's position (two 4-byte numbers), then the file.
seed map_sound town.bin < <(le32 96; le32 128; cat mapsound.xml)

seed avatar_setting action-speed.bin < <(
  bytes 1
  printf '<Root><ActionSpeed ID="7"><Action><A ActionIndex="1" ActionSpeed="300"/></Action><Speed Walk="500" Run="200"/></ActionSpeed></Root>'
)
seed avatar_setting actions.bin < <(
  bytes 0
  printf '<Version Version="3"/><ActionDes><Action Name="stand" Index="0"/><Walk Name="walk" Index="1"/></ActionDes>'
)
# avatar_files: kind (draw orders, action frames, selection rectangles); 3 to
# 5 build a document from the bytes that follow.
seed avatar_files draw-order.bin < <(bytes 0; printf '<Root>\n<O id="3060002" orders="40312"/>\n<O id="7" orders="01234"/>\n</Root>\n')
seed avatar_files actions.bin < <(bytes 1; printf '<AvatarParts>\n<Part ID="1000" Action="0" FrameNumber="8"/>\n</AvatarParts>\n')
seed avatar_files rectangles.bin < <(bytes 2; printf '<Root>\n<R id="500100402" left="-20" top="-60" width="40" height="70"/>\n</Root>\n')
seed avatar_files built.bin < <(bytes 3 0x14 0 0 1 5 0x37 0x34 9)

# particle_files: kind (0 emitter, 1 particle, 2 weapon glow table, 3 a
# ".wea" file; 4 to 6 build a document from the bytes that follow).
seed particle_files emitter.bin < <(
  bytes 0
  printf '<?xml version="1.0" encoding="GB2312" ?>\n<Root>\n  <Group DataType="Emitter">\n'
  printf '    <EndEmitterTime DataType="3" DataCount="1"><ParamData Data="-1"/></EndEmitterTime>\n'
  printf '    <EmitterCount DataType="3" DataCount="1"><ParamData Data="3"/></EmitterCount>\n'
  printf '    <EmitterSpeed DataType="1" DataCount="2"><ParamData Time="0" Data="10"/><ParamData Time="500" Data="40"/></EmitterSpeed>\n'
  printf '  </Group>\n</Root>\n'
)
seed particle_files particle.bin < <(
  bytes 1
  printf '<?xml version="1.0" encoding="GB2312" ?>\n<Root>\n  <Group DataType="Particle">\n'
  printf '    <ParticleAliveTime DataType="3" DataCount="1"><ParamData Data="400"/></ParticleAliveTime>\n'
  printf '  </Group>\n</Root>\n'
)
seed particle_files glow-table.bin < <(
  bytes 2
  printf '<?xml version="1.0" encoding="GB2312" ?>\n<WeapMagicSet>\n'
  printf '<Weap WeapID="1001" HeadPointNum="2" TailPointNum="3" BaldeHaloMagic="1" TailHaloMagic="0" CenterPointNum="1" '
  printf 'ConvexPointNum="0" CenterParticleID="p1" HeadParticleID="p2" TailParticleID="p3" ConvexParticleID="p4" />\n'
  printf '</WeapMagicSet>\n'
)
seed particle_files weapon.wea < <(bytes 3; le32 1; le32 2; bytes 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16)
seed particle_files built.bin < <(bytes 4 0x12 1 2 0x21 0x40 0x33 5 1 9)

# icmp_reply: flags (1 with an IP header, 2 from the host), identifier,
# sequence, a tick offset, then the datagram (an echo reply: type 0, code,
# checksum, identifier, sequence, the echoed tick after one byte).
echo_reply() { bytes 0 0 0 0 0x34 0x12 7 0; bytes 0; le32 123000; bytes 1 2 3 4 5 6 7 8; }
seed icmp_reply reply.bin < <(bytes 2 0x34 0x12 7 0 9; echo_reply)
seed icmp_reply with-ip-header.bin < <(bytes 3 0x34 0x12 7 0 9; bytes 0x45 0 0 40 0 0 0 0 64 1 0 0 127 0 0 1 127 0 0 1; echo_reply)
seed icmp_reply other-host.bin < <(bytes 0 0x34 0x12 7 0 9; echo_reply)

# --- descriptions -------------------------------------------------------------------
seed enum_file two-enums.xml <<'EOF'
<?xml version="1.0" encoding="GB2312"?>
<root enumfile="Kinds" desc="">
  <enum type="enum" name="eKind" desc=""><data name="Stone" desc="" value=""/><data name="Iron" desc="" value="10"/></enum>
  <enum type="cmob" name="eFlags" desc=""><data name="Red" desc=""/><data name="Green" desc=""/></enum>
</root>
EOF
seed class_value members.bin < <(
  bytes 1
  cat <<'EOF'
<root ver="1"><class name="Fuzzed"><group name="g">
  <data type="int" name="m_nInt" value="5"/><data type="string" name="m_strText" value="text"/>
  <data type="bool" name="m_bFlag" value="true"/><data type="float" name="m_fValue" value="1.5"/>
  <data type="enum" eref="eKind" name="m_eKind" value="B"/><data type="cmob" eref="eFlags" name="m_eFlags" value="X|Y"/>
  <data type="vector" eref="int" name="m_Ints"><vec value="1"/><vec value="2"/></data>
  <data type="vector" eref="string" name="m_Texts"><vec value="a"/></data>
  <data type="vector" eref="enum" name="m_Kinds"><vec value="A"/></data>
</group></class></root>
EOF
)
seed fonts settings.bin < <(
  bytes 0
  printf '<?xml version="1.0" encoding="gb2312"?>\n<Root>\n<Font FontUseName="system" FontName="wqy-microhei.ttc" FontType="1" FontHeight="12"/>\n<Font FontUseName="SIMLI18" FontName="gamefont.ttc" FontType="1" FontHeight="18" FontGrow="1"/>\n</Root>\n'
)
seed fonts text.bin < <(bytes 2; printf 'Ab 中文 text\n' | gb)
seed tip_description lines.json <<'EOF'
[{"type":"all","width":200},{"type":"text","font":"system","color":-1,"info":"Sword"},{"type":"line"},{"type":"img","imgid":3},{"type":"set","offx":1,"offy":2}]
EOF
seed tip_description not-json.txt < <(printf 'plain tip text')
seed layout_string window.lay <<'EOF'
<?xml version="1.0" encoding="GB2312" standalone="yes" ?>
<Root>
  <Bag ImageID="0" PosX="100" PosY="80" SizeX="300" SizeY="200" UIType="0">
    <btnClose ImageID="3" PosX="270" PosY="4" SizeX="20" SizeY="20" UIType="1" UIID="1" UIHint="close"/>
    <txtName PosX="10" PosY="30" SizeX="120" SizeY="16" UIType="2" Title="name"/>
    <bar PosX="280" PosY="30" SizeX="12" SizeY="160" UIType="7" Length="160" ImageUp="4" ImageDown="5" ImageThumb="6"/>
  </Bag>
</Root>
EOF

# --- addresses and HTTP -----------------------------------------------------------------
printf 'HTTP/1.1 206 Partial Content\r\nContent-Length: 10\r\nContent-Range: bytes 0-9/100\r\nKeep-Alive: timeout=5, max=100\r\nConnection: keep-alive\r\n\r\n' |
  seed http_head partial.txt
printf 'HTTP/1.0 302 Found\r\nLocation: /files/a.mpk\r\nTransfer-Encoding: chunked\r\n\r\n' | seed http_head redirect.txt
printf 'some body text, repeated: some body text, repeated' > body.txt
gzip -c -n body.txt | seed body_decode body.gz
gametool block 1 body.txt body.deflate
seed body_decode body.deflate < body.deflate
printf 'http://host:8080/path/a%%20b.mpk?x=1|../c/./d.mpk' | seed http_address redirect.txt
printf 'host/files/update.txt' | seed http_address plain.txt
seed chunked two-chunks.txt < <(bytes 3; printf '5\r\nhello\r\n6;ext=1\r\n world\r\n0\r\nTrailer: x\r\n\r\n')
seed chunked one-chunk.txt < <(bytes 0; printf 'A\r\n0123456789\r\n0\r\n\r\n')
printf 'http://127.0.0.1:8080/Game/下载/Game Setup.exe?v=1#top' | gb | seed launcher_address download.txt
printf 'HTTP:\\\\Example.COM\\dl\\client.zip' | seed launcher_address backslashes.txt
printf 'MD5=0123456789abcdef0123456789abcdef\r\nURL=http://127.0.0.1/Portico.exe\r\n;note\r\n KJFS = 2\r\nurl=second' |
  seed key_value_file update.txt
seed desktop_entry game.desktop <<'EOF'
[Desktop Entry]
Type=Application
Name=Game
Exec="/opt/game dir/Portico" --start "a \"quoted\" word" %u
Icon=/opt/game/icon.png
EOF
printf 'XDG_DESKTOP_DIR="$HOME/Desktop"\nXDG_DOWNLOAD_DIR="$HOME/Downloads"\n' | seed desktop_entry user-dirs.txt
printf '\\game\\data\\..\\db\\item.db|\\game' | seed path_text parent-step.txt
printf 'Setting\\*.xml|setting\\ui.xml\r\nsecond line\n' | seed path_text wildcard.txt
printf 'LuaUI.Bag.btnClose.OnClick' | seed lua_call_path handler.txt
printf 't.f' | seed lua_call_path function.txt
printf '  18446744073709551615' | seed lua_call_path id.txt

# Custom variables: a u16 payload length, integer records, text records.
cvar() { le32 ${#1}; printf '%s' "$1"; }
seed custom_vars empty.bin < <(le16 0)
seed custom_vars ints-and-texts.bin < <(
  body() { le16 2; cvar intimacy; le32 5; cvar __vip_level; le32 3; le16 1; cvar master_name; cvar abc; }
  le16 "$(body | wc -c)"
  body
)

# --- the toolkit ---------------------------------------------------------------------------
seed control_code item-link.txt < <(bytes 4; printf 'ITEM#ITEM<ID:5,NUM:2,NAME:sword>#')
seed control_code plain.txt < <(bytes 0; printf '#C<FF0000>#red text')
# markup: flags, width / 2 + 10, the text (a byte 1 cuts it into two appends).
seed markup faces-and-link.bin < <(bytes 0x0E 100; printf 'hi /a and #1 #ITEM<ID:5>#[sword]#\x01' ; printf '中文 second line\n' | gb)
seed markup centred.bin < <(bytes 0x41 60; printf '#C<00FF00>#green#n plain text that wraps around the edge')
# edit_input: modes, width, height, then (operation, argument) pairs.
seed edit_input typing.bin < <(bytes 0x01 60 20 0 65 0 66 1 0 1 6 4 0 1 6 4 0 7 0 3 0 1 13 3 0)
seed edit_input paste.bin < <(bytes 0x0C 100 16; bytes 6 5; printf '12345'; bytes 0x26 3; printf 'abc'; bytes 5 40 14 40 23 40 7 0)
seed edit_input password.bin < <(bytes 0x62 80 20 0 120 0 121 1 1 1 6 6 0)

# magic_template: an odd first byte takes the rest as a template document
# (its second half then places the effects); an even one reads the members
# and the effects' places from the bytes.
gametool magic-template template.xml m_MagicID=7 m_AniID=100000100 m_CreateStyle=3 m_AniType=1 \
  m_SubMagicIDs=7,8 m_CreateOccasions=3,10 m_TimeOfCreateOccasions=0,200 m_CreateInPlaces=true,false
seed magic_template template.bin < <(bytes 1; cat template.xml)
seed magic_template members.bin < <(bytes 0 3 1 2 0x10 0x21 0x32 0x43 0x54 0x65 0x76 0x87 9 8 7 6 5 4 3 2 1 0 0x80 0xff 0x7f)
# A template that names itself four times at its creation: at once, and
# after a start delay (each copy then waits and starts four more).
gametool magic-template runaway.xml m_MagicID=7 m_AniID=100000100 m_CreateStyle=3 m_AniType=1 \
  m_SubMagicIDs=7,7,7,7 m_CreateOccasions=3,3,3,3 m_TimeOfCreateOccasions=0,0,0,0 \
  m_CreateInPlaces=true,true,true,true
seed magic_template runaway.bin < <(bytes 1; cat runaway.xml)
gametool magic-template runaway-delayed.xml m_MagicID=7 m_AniID=100000100 m_CreateStyle=3 m_AniType=1 \
  m_SelfTimeDelay=10 m_NotSelfTimeDelay=10 m_SubMagicIDs=7,7,7,7 m_CreateOccasions=3,3,3,3 \
  m_TimeOfCreateOccasions=0,0,0,0 m_CreateInPlaces=true,true,true,true
seed magic_template runaway-delayed.bin < <(bytes 1; cat runaway-delayed.xml)
# magic_styles: the style, the source and target points (4 x i32), then the
# parameter text.
styles() { bytes "$1"; le32 1000; le32 500; le32 1640; le32 500; printf '%s' "$2"; }
seed magic_styles ring.bin < <(styles 1 '2|0|1')
seed magic_styles line.bin < <(styles 2 '5|3')
seed magic_styles region.bin < <(styles 4 '4|4|2')
seed magic_styles fan.bin < <(styles 5 '3|90|3')
seed magic_styles offset.bin < <(styles 7 '-1|20|30')

# quest_file: the quest set of gametool (every element kind), an empty
# list and a time section.
gametool quests quests
seed quest_file main.q < quests/main.q
seed quest_file other.q < quests/other.q
seed quest_file time.q < <(printf '<quests><quest id="4" visible="1"><requirements><time type="4" enable="1"><section start="08:00:00" end="09:00:00" week="2"/></time></requirements><tracker><progressing>#ITEMGROUP1#</progressing><accomplishing>x</accomplishing></tracker></quest></quests>')
# quest_goal_text: flags, five pairs of counts, then the tracker text: a
# traced, ready quest with counts and a moving link, and an untraced one
# with every goal token.
seed quest_goal_text traced.bin < <(bytes 255 3 10 3 10 1 6 0 2 3 3; printf 'Kill #MONSTER0#\\nreturn #NPCLINK<MAP:town,POSX:8,POSY:11,STR:Elder,MOVE:1>#')
seed quest_goal_text untraced.bin < <(bytes 124 0 4 0 10 0 6 0 2 0 3; printf '#MONSTERGROUP0##ITEMGROUP0##ITEM0##HUNTLEVEL0# #LINK<MAP:a,POSX:1,POSY:2,STR:x>#')
# npc_script: a dialogue page's text.
seed npc_script shop.txt < <(printf 'Welcome, traveller. <@Shop 1*12*Buy> #c<red>#  <@Leave 2*0*Bye>')
seed npc_script open-link.txt < <(printf 'a>b<@Talk x*3'; printf '中文<测试>\n' | gb)
# lookup_files: 0 the chat faces, 1 the user guide, then the file.
gametool chat-faces faces.xml '/:)|smile|1990240000|0|0|20|20' '/x|x|0|1|2|3|4'
gametool user-guide guide.xml 'a|walk|click' 'a|run|hold' 'b|x|y'
seed lookup_files faces.bin < <(bytes 0; cat faces.xml)
seed lookup_files guide.bin < <(bytes 1; cat guide.xml)
# friend_chat_file: a history of two records, and one cut in its last
# record's text.
gametool friend-chat chat.bin 'Ann|Me|hello|1700000000' 'Me|Ann|hi|1700000001'
gametool friend-chat cut.bin --partial 600 'Ann|Me|hello|1700000000'
seed friend_chat_file two.bin < chat.bin
seed friend_chat_file cut.bin < cut.bin
# animated_cursor: cursor files as the game's Cursor folder holds them.
gametool ani one.ani --frames 1 --size 8 --hotspot 3,4 --rate 10
gametool ani two.ani --frames 2 --size 4 --hotspot 0,0 --rate 6
seed animated_cursor one-frame.ani < one.ani
seed animated_cursor two-frames.ani < two.ani

count=$(find "$OUT" -type f | wc -l)
echo "wrote $count seeds for $(find "$OUT" -mindepth 1 -maxdepth 1 -type d | wc -l) targets into tests/fuzz/corpus/"

