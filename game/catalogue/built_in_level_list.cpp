/*
 * Holds the level order that the catalogue falls back on when the configured or sheet order gives
 * no level, as a list and as text. The text is derived from the list, so a change to the list
 * reaches both. Both are built on first use and then shared by reference for the rest of the
 * program.
 */
#include "game/catalogue/built_in_level_list.h"

namespace game {

// A static inside the function is initialised at the first call, so code that runs during another
// file's static initialisation can already use it.
const std::vector<std::string>& BuiltInLevelAddresses() {
  // The position decides the number written in the text: "New_006" is 1 and "New_016" is 2.
  // Inserting or moving an entry therefore renumbers those after it. Entries must contain no blank
  // or comma, because the text uses them as separators without any quoting.
  static const std::vector<std::string> addresses{
      "New_006",       "New_016",       "New_018", "L_134",   "New_019", "New_028",       "New_035",
      "New_033",       "New_008",       "New_038", "New_039", "New_037", "New_031",       "L_Cooking_016",
      "New_020",       "New_029",       "L_084",   "New_025", "New_034", "New_027",       "New_026",
      "L_041",         "New_014",       "New_013", "New_011", "New_002", "New_003",       "New_036",
      "L_080",         "New_030",       "New_023", "New_024", "New_012", "New_032",       "L_162",
      "New_021",       "New_010",       "New_009", "New_001", "New_017", "L_Cooking_013", "L_Cooking_008",
      "L_Cooking_006", "L_Cooking_005", "L_059",   "L_004",   "L_002",   "L_116",         "L_058",
      "L_057",         "L_055",         "L_102",   "L_111",   "L_120",   "L_037",         "L_123",
      "L_063",         "L_147",         "L_117",   "L_001",   "L_066",   "L_030",         "L_110",
      "L_027",         "L_023",         "L_028",   "L_038",   "L_096",   "L_062",         "L_026",
      "L_019",         "L_029",         "L_125",   "L_035",   "L_017",   "L_060",         "L_011",
      "L_069",         "L_024",         "L_068",   "L_070",   "L_015",   "L_052",         "L_013",
      "L_003",         "L_018",         "L_094",   "L_097",   "L_020",   "L_100",         "L_065",
      "L_031",         "L_146",         "L_093",   "L_008",   "L_007",   "L_050",         "L_046",
      "L_092",         "L_153",         "L_005",   "L_016",   "L_086",   "L_034",         "L_138",
      "L_044",         "L_009",         "L_051",   "L_074",   "L_082",   "L_067",         "L_167",
      "L_022",         "L_079",         "L_078",   "L_072",   "L_085",   "L_073",         "L_172",
      "L_042",         "L_049",         "L_075",   "L_077",   "L_043",   "L_025",         "L_040",
      "L_164",         "L_087",         "L_048",   "L_071",   "L_155",   "L_032",         "L_089",
      "L_090",         "L_047",         "L_081",   "L_076",   "L_156",   "L_054",         "L_021",
      "L_036",         "L_033",         "L_045",   "L_177",   "L_088",   "L_014",         "L_010",
      "L_006",         "L_091",         "L_095",   "L_099",   "L_101",   "L_103",         "L_105",
      "L_106",         "L_108",         "L_109",   "L_083",   "L_104",   "L_061",         "L_124",
      "L_118",         "L_126",         "L_171",   "L_130",   "L_131",   "L_159",         "L_132",
      "L_161",         "L_133",         "L_135",   "L_136",   "L_137",   "L_139",         "L_140",
      "L_141",         "L_165",         "L_142",   "L_039",   "L_143",   "L_145",         "L_150",
      "L_154",         "L_173",         "L_157",   "L_144",   "L_163",   "L_168",         "L_169",
      "L_170",         "L_129",         "L_053",   "L_012",   "L_064",   "L_128",         "L_098",
      "L_158",
  };
  return addresses;
}

// LevelListText turns the blanks into line breaks, which makes this a CSV text with a header line.
const std::string& BuiltInLevelProd() {
  // The lambda runs once, when the static is initialised; later calls return the finished string.
  static const std::string text = [] {
    std::string out = "Id,PrefabAddress";
    const auto& addresses = BuiltInLevelAddresses();
    // The blank goes in front of each row, so the text begins "Id,PrefabAddress 1,New_006
    // 2,New_016" and ends without a blank that would become an empty last line.
    for (size_t i = 0; i < addresses.size(); ++i) out += " " + std::to_string(i + 1) + "," + addresses[i];
    return out;
  }();
  return text;
}

}  // namespace game
