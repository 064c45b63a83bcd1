<?xml version="1.0" encoding="gb2312"?>
<quests>
  <quest id="1" name="Wolves at the gate" type="1" suggest_level="0" visible="1" next_id="2">
    <description>The elder asks for two wolves.</description>
    <dialogue>
      <brief>Two wolves prowl the road.</brief>
      <await>Are the wolves gone?</await>
      <finish>The road is safe again.</finish>
    </dialogue>
    <tracker>
      <progressing>Hunt wolves #MONSTER0#</progressing>
      <accomplishing>Back to the elder</accomplishing>
    </tracker>
    <achievements>
      <huntings>
        <hunting keyname="wolf" n="2"/>
      </huntings>
      <npcs>
        <npc keyname="elder"/>
      </npcs>
    </achievements>
    <rewards exp="100" ingot="0" bind_ingot="0" integral="0" gold="50" bind_gold="0">
      <awards>
        <award keyname="potion" n="2" bind_require="1"/>
      </awards>
    </rewards>
  </quest>
  <quest id="2" name="Potions for the road" type="1" suggest_level="0" visible="1" next_id="3">
    <requirements>
      <level min_num="2" max_num="0"/>
      <prologues>
        <group>
          <prologue id="1"/>
        </group>
      </prologues>
    </requirements>
    <tracker>
      <progressing>Bring potions #ITEM0#</progressing>
      <accomplishing>Back to the elder</accomplishing>
    </tracker>
    <achievements>
      <items>
        <item keyname="potion" n="3" bind_require="0"/>
      </items>
    </achievements>
    <rewards exp="150" ingot="0" bind_ingot="0" integral="0" gold="0" bind_gold="0"/>
  </quest>
  <quest id="3" name="A word with the elder" type="1" suggest_level="0" visible="1" next_id="0">
    <requirements>
      <prologues>
        <group>
          <prologue id="2"/>
        </group>
      </prologues>
    </requirements>
    <tracker>
      <progressing>Speak with the elder</progressing>
      <accomplishing>Done</accomplishing>
    </tracker>
    <achievements>
      <npcs>
        <npc keyname="elder"/>
      </npcs>
    </achievements>
    <rewards exp="200" ingot="0" bind_ingot="0" integral="0" gold="0" bind_gold="0">
      <optionals>
        <optional keyname="sword" n="1" bind_require="1"/>
      </optionals>
    </rewards>
  </quest>
</quests>
