<?xml version="1.0" encoding="gb2312"?>
<quests>
  <quest id="10" name="Daily patrol" type="2" suggest_level="0" visible="1" next_id="0">
    <requirements>
      <repeat enable="1" times="3"/>
      <time type="5" enable="1">
        <section start="06:00:00" end="18:00:00"/>
      </time>
    </requirements>
    <tracker>
      <progressing>Patrol: #MONSTER0#</progressing>
      <accomplishing>Report back</accomplishing>
    </tracker>
    <achievements>
      <huntings>
        <hunting keyname="wolf" n="5"/>
      </huntings>
    </achievements>
    <rewards exp="80" ingot="0" bind_ingot="0" integral="0" gold="20" bind_gold="0"/>
  </quest>
  <quest id="11" name="The elder's secret" type="3" suggest_level="0" visible="0" next_id="0">
    <achievements>
      <npcs>
        <npc keyname="elder"/>
      </npcs>
    </achievements>
  </quest>
</quests>
