#pragma once
// A 6 x 4 map that uses every section of a map file, as the map tool's
// description and as the listing the tool gives of it once written and read
// back (numbers in decimal, the grid as cell lines, pack names rebuilt).
// UTF-8, as the tool reads and writes them (the build's own literals are
// GB2312).
#include <string>

inline constexpr char8_t kTownDescriptionU8[] =
    u8R"(# A small town
size 6 4
text-a 城镇 # the header texts are carried
text-b second text
grid
..#^X.
......
.####.
X....^
cell 1 1 flags=5 l1=510203001 l2=0x1E obj=300001000 yoff=-12 v6=7 v7=0 v9=9 v10=0x41
cell 5 3 l3=510203999 v7=-5
cell 0 1 l1=510204001 v6=-1
effect 100 200 300001234 3 17
effect -5 -6 0 0 0
mover boat part=4001 stand-ms=120 move-ms=80 speed=500 move=3000,0 stand=2000,500 points=0,0,0;100,0,1000;100,50,1500 texts=甲|b a=1 b=2
mover "" part=1 stand-ms=0 move-ms=0 speed=0 move=0,0 stand=0,0 points=
guide 0 0 cell=3,2 costs=0,0,0,0,0,14,0,10,0
guide 1 0 cell=8,2 costs=1,2,3,4,5,6,7,8,9
guide 1 0 cell=9,2 costs=1,2,3,4,5,6,7,8,10
pack 99999
)";

inline constexpr char8_t kTownListingU8[] =
    u8R"(size 6 4
text-a 城镇
text-b second text
cell 2 0 flags=1
cell 3 0 flags=2
cell 4 0 flags=3
cell 0 1 l1=510204001
cell 1 1 flags=5 l1=510203001 l2=30 obj=300001000 yoff=-12 v6=7 v9=9 v10=65
cell 1 2 flags=1
cell 2 2 flags=1
cell 3 2 flags=1
cell 4 2 flags=1
cell 0 3 flags=3
cell 5 3 flags=2 l3=510203999 v7=-5
effect 100 200 300001234 3 17
effect -5 -6 0 0 0
mover boat part=4001 stand-ms=120 move-ms=80 speed=500 move=3000,0 stand=2000,500 points=0,0,0;100,0,1000;100,50,1500 texts=甲|b a=1 b=2
mover "" part=1 stand-ms=0 move-ms=0 speed=0 move=0,0 stand=0,0 points=
guide 0 0 cell=3,2 costs=0,0,0,0,0,14,0,10,0
guide 1 0 cell=9,2 costs=1,2,3,4,5,6,7,8,10
pack 51024
pack 51023
pack 0
pack 30000
)";

inline const std::string kTownDescription(reinterpret_cast<const char*>(kTownDescriptionU8));
inline const std::string kTownListing(reinterpret_cast<const char*>(kTownListingU8));
