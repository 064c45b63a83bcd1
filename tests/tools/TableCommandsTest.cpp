// gametool table, tables and table-dump.
#include "tools/TableCommands.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "Core/Pack/PatchPackage.h"
#include "Platform/Os/SystemPath.h"
#include "TestProgramFolder.h"
#include "data/Table/TableCatalogue.h"
#include "tests/TestFiles.h"

namespace {

// UTF-8 text whatever the compiler does to narrow literals (the build turns
// them into GB2312); the tool speaks UTF-8 on its command line and in JSON.
std::string TableU8(std::u8string_view text) { return std::string(text.begin(), text.end()); }

// Escapes just the quote and the backslash, so the text must hold no control characters. The bytes
// of a multi-byte UTF-8 character are 0x80 or above and pass unchanged: k"x becomes "k\"x".
std::string JsonString(const std::string& utf8) {
  std::string out = "\"";
  for (const char c : utf8) {
    if (c == '"' || c == '\\')
      out += '\\';
    out += c;
  }
  return out + "\"";
}

// Runs the table commands in the process with both streams captured. Run overwrites printed and
// errors, so they describe the latest command, including one made through Dump.
class TableCommands : public testing::Test {
protected:
  std::string Path(const std::string& name) const { return folder.System(name).string(); }
  void WriteFile(const std::string& name, const std::string& text) const {
    // Makes the folder too, so a name such as out/x.json works at once.
    std::filesystem::create_directories(folder.System(name).parent_path());
    // Binary mode keeps the bytes as given, which the .db cases with exact lengths need. The
    // stream is a temporary and closes at the end of the statement, before a command opens the
    // file.
    std::ofstream(folder.System(name), std::ios::binary) << text;
  }
  std::string ReadFile(const std::string& name) const { return TestFiles::ReadText(folder.System(name)); }
  int Run(std::vector<std::string> args) {
    std::ostringstream out, err;
    const int status = GameTools::RunTableCommandTo(args, out, err);
    printed = out.str();
    errors = err.str();
    return status;
  }
  // table-dump's output, failing the test when the command fails.
  std::string Dump(const std::string& table, const std::string& file, const std::string& key = std::string()) {
    std::vector<std::string> args{"table-dump", table, Path(file)};
    // An empty key means the whole table, so a look-up of an empty key cannot be made through this
    // helper.
    if (!key.empty())
      args.push_back(key);
    // Adds a failure but goes on, and the caller then compares whatever was printed.
    EXPECT_EQ(Run(args), 0) << table << " " << file << ": " << errors;
    return printed;
  }

  TestProgramFolder folder;
  std::string printed;
  std::string errors;
};

// Two rows for the table in which every attribute is given: numbers out of
// their field's range, texts longer than their field (Chinese in the first
// row, markup characters in the second).
std::string RowsOfEveryAttribute(const TableSpec& tableSpec) {
  std::string json = "[";
  for (int row = 0; row < 2; ++row) {
    json += row ? ", {" : "{";
    // Goes by the layout and not by a fixed list, so a field added to a table is covered without a
    // change here.
    for (size_t f = 0; f < tableSpec.layout->fieldCount; ++f) {
      const FieldDesc& field = tableSpec.layout->fields[f];
      json += (f ? ", " : "") + JsonString(field.name) + ": ";
      switch (field.kind) {
      // 300 does not fit in 8 bits and is stored as 300 - 256 = 44.
      case FieldKind::U8: json += std::to_string(300 + row); break;
      // 70000 does not fit in 16 bits and is stored as 70000 - 65536 = 4464.
      case FieldKind::U16: json += std::to_string(70000 + row); break;
      case FieldKind::I32: json += std::to_string(-123456 - row); break;
      // 5000000000 needs more than 32 bits, and the second row gives its number as a string with a
      // fraction, which reads back as 12.
      case FieldKind::I64: json += row ? "\"12.9\"" : "5000000000"; break;
      case FieldKind::Text:
      case FieldKind::ElementText: {
        std::string text = row ? "k" : TableU8(u8"名");
        // Counts the length in GB bytes, two for a Chinese character, and adds four a round until
        // the text is at least four bytes over the field. For a field of 20 the first row goes 2,
        // 6, 10, ... 26.
        for (size_t gbBytes = row ? 1 : 2; gbBytes < field.size + 4u; gbBytes += 4)
          text += row ? "<&\"x" : TableU8(u8"字段");
        json += JsonString(text);
        break;
      }
      }
    }
    json += "}";
  }
  return json + "]";
}

// One description is written as xml, dbe and db. The dump of the xml form then serves as the
// reference for the other two, so a fault in a single writer or reader shows up as a difference.
TEST_F(TableCommands, EveryTableWrittenInEachFormDumpsTheSame) {
  std::string description = "{";
  // Prompt is added after the loop because the catalogue does not list it; coming last, it also
  // needs no comma behind it.
  for (const TableSpec& tableSpec : TableCatalogue())
    description += JsonString(tableSpec.name) + ": " + RowsOfEveryAttribute(tableSpec) + ",\n";
  description += "\"Prompt\": " + RowsOfEveryAttribute(*FindTableSpec("Prompt")) + "}";
  WriteFile("all.json", description);

  for (const char* form : {"xml", "dbe", "db"}) {
    SCOPED_TRACE(form);
    // Each form gets its own output folder, since .xml files turn up under more than one form.
    ASSERT_EQ(Run({"tables", Path("all.json"), Path(std::string("out-") + form), form}), 0) << errors;
  }
  EXPECT_TRUE(std::filesystem::exists(folder.System("out-xml/region_info.xml")));
  EXPECT_TRUE(std::filesystem::exists(folder.System("out-dbe/region_info.dbe")));
  // The region tables share region_info in the xml and dbe forms, so there is no file for a single
  // one, while the db form has a file for each, such as bornregion.db.
  EXPECT_FALSE(std::filesystem::exists(folder.System("out-xml/saferegion.xml")));
  EXPECT_TRUE(std::filesystem::exists(folder.System("out-db/bornregion.db")));
  EXPECT_TRUE(std::filesystem::exists(folder.System("out-db/Avatar.db")));
  // Prompt has no other form than xml, so it is written as prompt.xml whichever form is asked for.
  for (const char* prompt : {"out-xml/prompt.xml", "out-dbe/prompt.xml", "out-db/prompt.xml"})
    EXPECT_TRUE(std::filesystem::exists(folder.System(prompt))) << prompt;

  for (const TableSpec& tableSpec : TableCatalogue()) {
    SCOPED_TRACE(tableSpec.name);
    // The base name differs by form, xmlBase for xml and dbe and dbBase for db, which is why the
    // paths are built from two fields.
    const std::string xml = Dump(tableSpec.name, "out-xml/" + std::string(tableSpec.xmlBase) + ".xml");
    EXPECT_EQ(Dump(tableSpec.name, "out-dbe/" + std::string(tableSpec.xmlBase) + ".dbe"), xml);
    EXPECT_EQ(Dump(tableSpec.name, "out-db/" + std::string(tableSpec.dbBase) + ".db"), xml);
    // Two records (one line each) between the brackets.
    EXPECT_EQ(std::count(xml.begin(), xml.end(), '\n'), 4) << xml.substr(0, 200);
  }
  // Looks at single values, because three forms that agree could still share the same mistake.
  const std::string item = Dump("Item", "out-db/item.db");
  // 19 of the 20 bytes: nine characters and the lead byte of the tenth.
  EXPECT_NE(item.find("\"Id\": 4464, \"Name\": \"" + TableU8(u8"名字段字段字段字段\uFFFD") + "\""), std::string::npos)
      << item.substr(0, 300);
  // The second row's markup characters must come back as plain text, with just the quote escaped
  // for JSON.
  EXPECT_NE(item.find("\"Desc\": \"k<&\\\"x<&\\\"x"), std::string::npos);
  EXPECT_NE(item.find("\"Type\": 44, "), std::string::npos);
  EXPECT_NE(item.find("\"SelfWeight\": -123456, "), std::string::npos);
  const std::string role = Dump("Role", "out-db/role.db");
  // The whole 64-bit number has to survive; cut to 32 bits it would be 705032704.
  EXPECT_NE(role.find("\"UpgradeExp\": 5000000000, "), std::string::npos);
  EXPECT_NE(role.find("\"UpgradeExp\": 12, "), std::string::npos);
  const std::string prompt = Dump("Prompt", "out-db/prompt.xml");
  // The closing brace right after the number pins Code as the last attribute of its record.
  EXPECT_NE(prompt.find("\"Code\": -123456}"), std::string::npos) << prompt;
}

TEST_F(TableCommands, OneTableInEachFormAndItsLookUps) {
  // The name town comes twice on purpose: this table keeps both records, unlike Item and Role
  // below.
  WriteFile("regions.json", R"([{"KeyName": "town", "left": 1}, {"KeyName": "port", "left": 2},
                                {"KeyName": "town", "left": 3}])");
  ASSERT_EQ(Run({"table", "StallRegion", Path("regions.json"), Path("region_info.xml")}), 0) << errors;
  const std::string xml = ReadFile("region_info.xml");
  // rfind with position 0 can match just at the start, so this is a test for a prefix.
  EXPECT_EQ(xml.rfind("<?xml version=\"1.0\" encoding=\"gb2312\"?>\n<regions>\n  <stall_region>\n", 0), 0u) << xml;
  EXPECT_EQ(xml.find("safe_region"), std::string::npos);
  // A look-up prints every match in file order, and attributes that were not given come out as 0.
  EXPECT_EQ(Dump("StallRegion", "region_info.xml", "town"),
            "[\n  {\"KeyName\": \"town\", \"left\": 1, \"top\": 0, \"width\": 0, \"height\": 0},\n"
            "  {\"KeyName\": \"town\", \"left\": 3, \"top\": 0, \"width\": 0, \"height\": 0}\n]\n");
  // Status 3 is kept for a well-formed key that finds nothing, apart from 1 for a refused file and
  // 2 for a bad command line.
  EXPECT_EQ(Run({"table-dump", "StallRegion", Path("region_info.xml"), "cave"}), 3);
  EXPECT_NE(errors.find("no record for key cave"), std::string::npos);
  // The region file has no safe_region group: that reader refuses it.
  EXPECT_EQ(Run({"table-dump", "SafeRegion", Path("region_info.xml")}), 1);

  // Id is a 16-bit field, so 65537 is stored as 1 and the third row takes the place of the first:
  // the record found below has Type 7 and no KeyName.
  WriteFile("items.json",
            TableU8(u8R"([{"Id": 1, "KeyName": "剑", "Stack": 70000}, {"Id": 2}, {"Id": 65537, "Type": 7}])"));
  ASSERT_EQ(Run({"table", "Item", Path("items.json"), Path("item.dbe")}), 0) << errors;
  PatchPackage package;
  // The .dbe form is a package around one XML file, so it is unpacked here to look at the XML
  // itself.
  ASSERT_TRUE(package.UnpackPackage(Os::FromSystemPath(Path("item.dbe")), std::string()));
  ASSERT_EQ(package.MemoryFiles().size(), 1u);
  EXPECT_NE(std::string(package.MemoryFiles().front().data).find("<root>\n  <content Id=\"1\""), std::string::npos);
  package.FreeMemoryFiles();
  // The key is cut down the same way as the field, so asking for 65537 finds the record whose Id
  // reads 1.
  const std::string found = Dump("Item", "item.dbe", "65537");
  EXPECT_EQ(found.rfind("[\n  {\"Id\": 1, \"Name\": \"\", \"KeyName\": \"\", \"Type\": 7,", 0), 0u) << found;
  EXPECT_EQ(Run({"table-dump", "Item", Path("item.dbe"), "3"}), 3);
  // A key that is not a number is a bad command line, not a record that was not found.
  EXPECT_EQ(Run({"table-dump", "Item", Path("item.dbe"), "x"}), 2);

  struct Lookup {
    const char* table;
    std::string rows;
    std::string key;
    std::string expect; // a piece of the found record's line
  };
  // The keys take the shape of their table: Role joins Level and Job, and of two equal rows the
  // later wins; a/b/5 is split at its last slash, since the name may hold one; Jump joins its maps
  // with an underscore; an Id of -1 is asked for as the unsigned 4294967295.
  const Lookup lookups[] = {
      {"Role", R"([{"Level": 10, "Job": 1, "HP": 5}, {"Level": 10, "Job": 1, "HP": 6}])", "10/1", "\"HP\": 6,"},
      {"Shop", R"([{"Id": 3, "Index": 1, "ItemNum": 8}])", "3/1", "\"ItemNum\": 8,"},
      {"NpcQuestBinding", R"([{"NpcKeyName": "a/b", "QuestId": 5, "Accept": 1}])", "a/b/5", "\"Accept\": 1,"},
      {"Hair", TableU8(u8R"([{"Name": "短发", "Sex": 1}])"), TableU8(u8"短发"), "\"Sex\": 1}"},
      {"MonsInfo", TableU8(u8R"([{"KeyName": "wolf", "#text": "夜间 出现"}])"), "wolf",
       TableU8(u8"\"#text\": \"夜间 出现\"}")},
      {"Jump", R"([{"from_map": "A", "to_map": "B", "jump_pic": 4}])", "A_B", "\"jump_pic\": 4,"},
      {"Achievement", R"([{"Id": -1, "Job": 2}])", "4294967295", "\"Job\": 2,"},
  };
  for (const Lookup& l : lookups) {
    SCOPED_TRACE(l.table);
    WriteFile("rows.json", l.rows);
    ASSERT_EQ(Run({"table", l.table, Path("rows.json"), Path(std::string(l.table) + ".db")}), 0) << errors;
    EXPECT_NE(Dump(l.table, std::string(l.table) + ".db", l.key).find(l.expect), std::string::npos) << printed;
  }
  // Uses the Role.db the loop has left. 10/2 is a complete key without a record, while 10 lacks
  // its job part.
  EXPECT_EQ(Run({"table-dump", "Role", Path("Role.db"), "10/2"}), 3);
  EXPECT_EQ(Run({"table-dump", "Role", Path("Role.db"), "10"}), 2);

  WriteFile("words.json", TableU8(u8R"([{"Content": "第一"}, {}, {"Content": "third"}])"));
  ASSERT_EQ(Run({"table", "LoadingWords", Path("words.json"), Path("loadingup.db")}), 0) << errors;
  // Three rows went in but the empty one is not stored, which leaves 8 bytes and two records of
  // 4096, 8200 in all.
  EXPECT_EQ(ReadFile("loadingup.db").size(), 8u + 2 * 4096);
  EXPECT_EQ(Dump("LoadingWords", "loadingup.db"),
            TableU8(u8"[\n  {\"Content\": \"第一\"},\n  {\"Content\": \"third\"}\n]\n"));
  // This table has no key to look up, so giving one is an error of the command line.
  EXPECT_EQ(Run({"table-dump", "LoadingWords", Path("loadingup.db"), "1"}), 2);
}

// Separates the two failing statuses by matching each with a piece of its message, so a command
// refused for the wrong reason does not pass.
TEST_F(TableCommands, BadRowsCommandLinesAndFilesAreRefused) {
  struct Case {
    std::vector<std::string> args; // "@x" stands for the path of x
    const char* rows;              // written to rows.json first
    int status;
    const char* message;
  };
  // Faults in the JSON give 1 and faults in the arguments give 2. An unknown table is therefore 2
  // as an argument but 1 as a name inside the description, and an input that cannot be opened
  // counts as an argument. A repeated attribute is refused as bad JSON instead of letting one
  // value win.
  const Case cases[] = {
      {{"table", "Item", "@rows.json", "@o.xml"}, R"([{"Id": 1, "Bogus": 2}])", 1, "unknown attribute Bogus"},
      {{"table", "Item", "@rows.json", "@o.xml"}, R"([{"#text": "x"}])", 1, "unknown attribute #text"},
      {{"table", "Item", "@rows.json", "@o.xml"}, R"([{"Id": [1]}])", 1, "must be a number or a string"},
      {{"table", "Item", "@rows.json", "@o.xml"}, R"([{"Id": true}])", 1, "must be a number or a string"},
      {{"table", "Item", "@rows.json", "@o.xml"}, R"([{"Id": 1, "Id": 2}])", 1, "bad JSON"},
      {{"table", "Item", "@rows.json", "@o.xml"}, R"({"Id": 1})", 1, "must be an array"},
      {{"table", "Item", "@rows.json", "@o.xml"}, R"([{"Name": "a\u0000b"}])", 1, "NUL"},
      {{"table", "Items", "@rows.json", "@o.xml"}, "[]", 2, "unknown table Items"},
      {{"table", "Item", "@rows.json", "@o.txt"}, "[]", 2, "bad extension"},
      {{"table", "Prompt", "@rows.json", "@o.db"}, "[]", 2, "only an .xml form"},
      {{"table", "Item", "@missing.json", "@o.xml"}, "[]", 2, "cannot read"},
      {{"tables", "@rows.json", "@dir", "txt"}, "{}", 2, "bad form"},
      {{"tables", "@rows.json", "@dir", "db"}, R"({"Itemz": []})", 1, "unknown table Itemz"},
      {{"table-dump", "Item"}, "[]", 2, "usage"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    // Written anew for each case, even where the command never gets to read it.
    WriteFile("rows.json", c.rows);
    std::vector<std::string> args;
    for (const std::string& a : c.args)
      args.push_back(a[0] == '@' ? Path(a.substr(1)) : a);
    EXPECT_EQ(Run(args), c.status);
    EXPECT_NE(errors.find(c.message), std::string::npos) << errors;
  }

  // Files the readers refuse: exit 1 with the reader's message.
  WriteFile("one.json", R"([{"Id": 1}])");
  // A good file to start from, so that the one byte added next is the sole reason for the refusal.
  ASSERT_EQ(Run({"table", "Item", Path("one.json"), Path("item.db")}), 0) << errors;
  // The length has to match the record count exactly; a single byte too many makes it a format
  // error.
  WriteFile("long.db", ReadFile("item.db") + "x");
  EXPECT_EQ(Run({"table-dump", "Item", Path("long.db")}), 1);
  EXPECT_NE(errors.find(TableU8(u8"DB文件格式错误: ") + Os::FromSystemPath(Path("long.db"))), std::string::npos)
      << errors;
  // Four bytes are fewer than the eight that precede the records, and this is reported as a failed
  // load and not as a wrong format.
  WriteFile("short.db", "1234");
  EXPECT_EQ(Run({"table-dump", "Item", Path("short.db")}), 1);
  EXPECT_NE(errors.find(TableU8(u8"DB文件加载失败: ")), std::string::npos) << errors;
  // content is never closed, so the text is not well-formed XML.
  WriteFile("broken.xml", "<root><content Id=\"1\"></root>");
  EXPECT_EQ(Run({"table-dump", "Item", Path("broken.xml")}), 1);
  EXPECT_NE(errors.find(Os::FromSystemPath(Path("broken.xml")) + "   "), std::string::npos) << errors;
  // The same broken file through another table's reader, which is expected to answer with a
  // different message.
  EXPECT_EQ(Run({"table-dump", "NpcGen", Path("broken.xml")}), 1);
  EXPECT_NE(errors.find("refused"), std::string::npos) << errors;
  // Eight zero bytes are a valid table without records, so the dump is an empty array and not an
  // error.
  WriteFile("empty.db", std::string(8, '\0'));
  EXPECT_EQ(Dump("Item", "empty.db"), "[]\n");
}

} // namespace
