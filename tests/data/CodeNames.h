#pragma once
// Every name the game's code asks for, in one table: the pictures with the
// sizes their places need, the models with the nodes and subsets the code
// looks up, the sounds, the materials, and the texts, fonts, scripts,
// levels, items, bugs and worlds it names. The data tests check each
// family's details; CampaignDataTest resolves every name of the table, and
// every name the shipped scripts and worlds mention, through the file service.

#include <map>
#include <set>
#include <string>
#include <vector>

// The named subsets each bug must have, exactly: the ones the game puts its own materials on.
const std::map<std::string, std::set<std::string>> kBugSubsets = {
    {"Bugs/bee", {"skin", "Eye", "Wing"}},
    {"Bugs/bee_smart", {"skin", "Eye", "Wing", "glass"}},
    {"Bugs/bee_strong", {"skin", "Eye", "Wing", "helmet"}},
    {"Bugs/bee_queen", {"skin", "Eye", "Wing", "jewelery"}},
    {"Bugs/bumblebee", {"skin", "Eye", "Wing"}},
    {"Bugs/runner", {"skin", "Eye", "shoes"}},
    {"Bugs/caterpillar", {"skin", "Eye"}},
};

// A model by the name the game asks for it, with the nodes its code looks
// up and the subsets it gives materials of its own.
struct sNeeds {
  std::string model;
  std::vector<std::string> nodes;
  std::vector<std::string> subsets;
};

inline std::vector<sNeeds> Needs() {
  std::vector<sNeeds> out;
  for (const auto& [bug, subsets] : kBugSubsets) out.push_back({bug, {"grab"}, {subsets.begin(), subsets.end()}});
  // Nine flower kinds in five stages; the bloom gives nectar and the
  // shooting kinds (cactus, rose, weed) shoot from their nodes; the drooping
  // flower drops its seeds where its nectar was.
  for (int kind = 1; kind <= 9; ++kind) {
    const std::string base = "flowers/flower_0" + std::to_string(kind);
    for (int stage = 1; stage <= 5; ++stage) {
      sNeeds needs{base + "_0" + std::to_string(stage), {}, {"shadow"}};
      if (stage == 3 || stage == 4) needs.nodes.push_back("nektar");
      if (stage == 3 && kind == 7)
        needs.nodes.insert(needs.nodes.end(), {"shoot_01", "shoot_02", "shoot_03", "shoot_04"});
      if (stage == 3 && kind == 8) needs.nodes.insert(needs.nodes.end(), {"shoot", "shoot1"});
      if (stage == 3 && kind == 9) needs.nodes.push_back("null_nectar");
      out.push_back(needs);
    }
  }
  out.push_back({"flowers/flower_post", {}, {"shadow"}});
  // The honey jars: the game puts its own material on the label band.
  for (int kind = 1; kind <= 8; ++kind) out.push_back({"Props/jar_0" + std::to_string(kind), {}, {"label"}});
  out.push_back({"Props/jar_mix", {}, {"label"}});
  out.push_back({"Props/jar_cap", {}, {}});
  out.push_back({"Props/honey", {}, {}});
  // The belt's subset is the first, for the world file's material line.
  out.push_back({"Props/conveyor", {}, {"SYSTEM/a_conveyor_01"}});
  out.push_back({"Props/jar_stand", {}, {}});
  // What bees carry: water pours from the cans' roses, compost falls from the bag's bottom.
  out.push_back({"Props/can_small", {"water_pos"}, {}});
  out.push_back({"Props/can_big", {"water_pos"}, {}});
  out.push_back({"Props/compost_bag_carry", {"compos_bag_a.down"}, {}});
  // What items show, by the names their code asks for.
  for (const char* prop :
       {"props/compost_bag_place", "props/coin_a", "props/arrow_a", "props/spike_cactus", "props/spike_rose"}) {
    out.push_back({prop, {}, {}});
  }
  for (int n = 1; n <= 5; ++n) out.push_back({"props/seed_0" + std::to_string(n), {}, {}});
  out.push_back({"Props/windmill", {}, {}});
  // The items: each has its reference point; the taps and wells give water,
  // the compost bin shows its bags, the training places stand their bees.
  auto item = [&out](const std::string& name, std::vector<std::string> nodes) {
    nodes.insert(nodes.begin(), "ref");
    out.push_back({"items/" + name, nodes, {"shadow"}});
  };
  for (int well = 1; well <= 4; ++well) item("faucet_w" + std::to_string(well), {"water_flow", "water_stream"});
  item("bin_w1", {});
  item("bin_w2", {"compost_bag_pos_1", "compost_bag_pos_2", "compost_bag_pos_3"});
  for (int kind = 0; kind < 8; ++kind) item("seedbag_" + std::to_string(kind), {});
  item("hive_w1", {});
  item("hive_w1_rest", {"anim_pos_rest"});
  item("gym_w1", {"anim_pos_gym"});
  item("lab_w1", {"anim_pos_lab"});
  item("funnel_w1", {});
  item("honey_meter", {});
  for (const char* part : {"items/honey_meter_face_a", "items/honey_meter_face_b", "items/honey_meter_face_c",
                           "items/honey_meter_finger"}) {
    out.push_back({part, {}, {}});
  }
  // The training places' animated bees and props, by the names the game asks for.
  for (const char* training :
       {"bugs/gym_base", "bugs/gym_base_prop", "bugs/lab_base", "bugs/lab_base_prop", "bugs/rest_base_bee",
        "bugs/rest_base_smart", "bugs/rest_base_strong", "bugs/rest_base_prop"}) {
    out.push_back({training, {}, {}});
  }
  return out;
}

const char* const kPowerUps[] = {"rain_", "speed_", "pesticide_", "money_", "time_", "seeds_"};

// A name the game asks for, with the size its place needs; 0 where the layout leaves it free.
struct sNamed {
  std::string name;
  int32_t width, height;
};

inline std::vector<sNamed> NamedPictures() {
  std::vector<sNamed> named = {
      // The HUD: the bar repeats every 512 units and is 128 high; the feeder's halves are parked
      // 256 left of the screen and meet 256 apart; the clock plate is centred by 192; the slots
      // and their glows are 256 square; the order icons are centred by 32.
      {"gui/main/bottom_bar", 512, 128},
      {"gui/main/coin_feeder_down", 256, 256},
      {"gui/main/coin_feeder_up", 256, 256},
      {"gui/main/coin_light", 256, 0},
      {"gui/main/coin", 0, 0},
      {"gui/main/coin_sp_a", 0, 0},
      {"gui/main/arrow_coin", 0, 0},
      {"gui/main/time_display", 384, 0},
      {"gui/main/queen_text", 0, 0},
      {"gui/main/queen_frame", 0, 0},
      {"gui/main/queen_light", 0, 0},
      {"gui/main/maingui_black", 0, 0},
      {"gui/main/hidden_hud_glow", 256, 256},
      {"gui/main/bug_bumblebee", 0, 0},
      {"gui/main/bug_caterpillar", 0, 0},
      {"gui/main/bug_runner", 0, 0},
      // The field.
      {"gui/main/drop_a_a", 0, 0},
      {"gui/main/drop_a_b", 0, 0},
      {"gui/main/drop_a_c", 0, 0},
      {"gui/main/drop_a_pipe", 0, 0},
      {"gui/main/compost_sp_a", 0, 0},
      {"gui/main/arrow", 0, 0},
      {"gui/gizmos/target_01", 0, 0},
      {"Particles/seeds_a", 0, 0},
      {"Particles/seeds_outline_a", 0, 0},
      {"Particles/nectar_a", 0, 0},
      {"Particles/glow_a", 0, 0},
      {"Particles/blob_01", 0, 0},
      {"Particles/bubble_01", 0, 0},
      // The menus: panels as wide as the texts centred on them, the slider's 238 units of
      // travel, check boxes of 48, the company logo centred by 256.
      {"gui/menu/menu_profile_panel", 800, 0},
      {"gui/menu/menu_profilecreate_panel", 800, 0},
      {"gui/menu/menu_pause_panel", 800, 0},
      {"gui/menu/menu_popup_panel", 1024, 0},
      {"gui/menu/menu_briefing_panel", 1024, 0},
      {"gui/menu/menu_profile_button", 0, 0},
      {"gui/menu/menu_profilecreate_button", 0, 0},
      {"gui/menu/menu_pause_button", 0, 0},
      {"gui/menu/menu_popup_button", 0, 0},
      {"gui/menu/menu_popup_button_dir", 0, 0},
      {"gui/menu/menu_delete_button", 0, 0},
      {"gui/menu/check_in", 48, 48},
      {"gui/menu/check_out", 48, 48},
      {"gui/main/maingui_basebar_small", 238, 0},
      {"gui/main/maingui_transparent", 0, 0},
      {"gui/menu/flower_01", 0, 0},
      {"gui/menu/bee_logo_v01", 0, 0},
      {"gui/menu/company_logo_01", 512, 0},
  };
  for (const char* mood : {"explanatory", "friendly", "furious", "rueful", "whatsup"})
    named.push_back({std::string("gui/main/queen_") + mood, 0, 0});
  for (const char* kind : kPowerUps) {
    for (int p = 0; p <= 4; ++p)
      named.push_back({std::string("gui/main/hidden_") + kind + "hud_0" + std::to_string(p), 256, 256});
    for (int p = 1; p <= 4; ++p)
      named.push_back({std::string("gui/main/hidden_") + kind + "point_0" + std::to_string(p), 0, 0});
  }
  for (int k = 0; k <= 8; ++k) named.push_back({"gui/main/flower_icon_0" + std::to_string(k) + "_a", 64, 64});
  for (int k = 1; k <= 8; ++k) named.push_back({"gui/gizmos/instant_0" + std::to_string(k), 0, 0});
  // Trophies 1-8 in grades 0 (not won) to 3 (gold); the cabinet is centred by 512.
  for (int n = 1; n <= 8; ++n) {
    for (int g = 0; g <= 3; ++g)
      named.push_back({"gui/main/trophy_0" + std::to_string(n) + "_0" + std::to_string(g), 0, 0});
  }
  named.push_back({"gui/main/trophy_bg", 1024, 0});
  // The map's markers and padlocks.
  for (const char* name : {"gui/map/map_mission", "gui/map/map_mission_ready", "gui/map/map_mission_expert",
                           "gui/map/map_mission_lock", "gui/map/map_completed", "gui/map/map_loc_lock"})
    named.push_back({name, 0, 0});
  return named;
}

// Every sound the game plays by name, and the music its levels and menus ask for.
const char* const kPlayedSounds[] = {
    "sfx/ambient_cicada",
    "sfx/ambient_field",
    "sfx/ambient_rain_short",
    "sfx/ambient_thunder_close",
    "sfx/ambient_thunder_far",
    "sfx/attack_antiairhit",
    "sfx/bee_regular_start",
    "sfx/bug_eat_seed",
    "sfx/bug_eatflower",
    "sfx/bug_kill",
    "sfx/bug_pst",
    "sfx/event_bell",
    "sfx/event_completed",
    "sfx/event_expertreached",
    "sfx/event_fail",
    "sfx/event_goalreached",
    "sfx/event_hiddencollected",
    "sfx/event_instantbloom",
    "sfx/event_jar",
    "sfx/event_loselevel",
    "sfx/event_neworder",
    "sfx/event_ordertime",
    "sfx/event_warning",
    "sfx/event_winlevel",
    "sfx/gui_buy",
    "sfx/gui_click",
    "sfx/gui_coin",
    "sfx/gui_coinb",
    "sfx/gui_hiddencollected",
    "sfx/gui_plant",
    "sfx/gui_upgrade",
    "sfx/gui_usepowerup",
    "sfx/item_can_water",
    "sfx/item_compost",
    "sfx/item_conveyor_loop2",
    "sfx/item_conveyor_start",
    "sfx/item_conveyor_stop",
    "sfx/item_faucet",
    "sfx/item_faucetb",
    "sfx/item_flower_cactus",
    "sfx/item_flower_fail",
    "sfx/item_flower_nectar",
    "sfx/item_flower_needwater",
    "sfx/item_flower_warning",
    "sfx/item_flower_weed",
    "sfx/item_flower_wither",
    "sfx/item_funnel4",
    "sfx/item_hive",
    "sfx/item_trashcan",
    "sfx/item_well",
    "sfx/menu_click",
    "sfx/menu_disabled",
    "sfx/menu_mouseover",
    "music/menu",
    "music/world_1",
    "music/world_2",
    "music/world_3",
    "music/world_4",
    "music/challenge",
};
// The sounds the game plays looping.
const char* const kLoops[] = {"sfx/ambient_cicada", "sfx/ambient_field", "sfx/ambient_rain_short",
                              "sfx/item_conveyor_loop2"};

// The materials the game names; all are built into the resource manager.
const char* const kMaterials[] = {
    "SYSTEM/default",
    "SYSTEM/blended",
    "SYSTEM/blendedgui",
    "SYSTEM/blendedguiwrap",
    "SYSTEM/a_blended",
    "SYSTEM/xblended",
    "SYSTEM/xblendedlighted",
    "SYSTEM/yblended",
    "SYSTEM/yblendednormal",
    "SYSTEM/yblendednotexture",
    "SYSTEM/zblended",
    "SYSTEM/xadditive",
    "SYSTEM/zadditive",
    "SYSTEM/lighted",
    "SYSTEM/lightedwrap",
    "SYSTEM/lightedbright",
    "SYSTEM/lightedbright_red",
    "SYSTEM/blendedlighted",
    "SYSTEM/blendedlightedambient",
    "SYSTEM/blendedlightedbright",
    "SYSTEM/blendedlightedbright_red",
    "SYSTEM/a_conveyor_01",
    "SYSTEM/b_creek_01",
    "SYSTEM/a_metal_01",
    "SYSTEM/a_metal_02",
    "SYSTEM/a_metal_03",
    "SYSTEM/b_metal_03",
    "SYSTEM/z_metal_03",
    "SYSTEM/a_plastic_01",
    "SYSTEM/a_glass_01",
    "SYSTEM/a_glass_02",
    "SYSTEM/x_glass_01",
};

// The text ids the code shows by name.
const char* const kTexts[] = {
    "FLOWERSTATE_BLOOMING",
    "FLOWERSTATE_COMPOST",
    "FLOWERSTATE_DROOPING",
    "FLOWERSTATE_GATHER",
    "FLOWERSTATE_GROWING",
    "FLOWERSTATE_NEEDSCOMPOST",
    "FLOWERSTATE_NEEDSWATER",
    "FLOWERSTATE_PLANNED",
    "FLOWERSTATE_SEED",
    "FLOWERSTATE_WATERING",
    "FLOWERSTATE_WITHERED",
    "GAME_LEGAL",
    "GUI_1STPLACE",
    "GUI_2NDPLACE",
    "GUI_30SECLEFT",
    "GUI_3RDPLACE",
    "GUI_4THPLACE",
    "GUI_5THPLACE",
    "GUI_ABORT",
    "GUI_ABORTSURE",
    "GUI_BACK",
    "GUI_BLANKWARNING",
    "GUI_BONUSSPOT",
    "GUI_BRIEFING",
    "GUI_CHALLENGECOMPLETED",
    "GUI_CHALLENGES",
    "GUI_CHALLENGETIME",
    "GUI_CHANGEPLAYER",
    "GUI_CHOOSEPLAYER",
    "GUI_CLICKTOBUY",
    "GUI_CLICKTOUPGRADE",
    "GUI_COMPLETED",
    "GUI_COMPLETEDEXPERT",
    "GUI_CONTINUEGAME",
    "GUI_CONTINUEMISSION",
    "GUI_CUSTOMC",
    "GUI_DELETEPROFILE",
    "GUI_DELETESURE",
    "GUI_DRYEDOUT",
    "GUI_ENDFAIL",
    "GUI_ENDOFDAY",
    "GUI_ENDOFNIGHT",
    "GUI_ENDREACHEDEXPERT",
    "GUI_ENDREACHEDGOAL",
    "GUI_ENTERNAME",
    "GUI_EXISTS",
    "GUI_EXPERT",
    "GUI_EXPERTREACHED",
    "GUI_EXTRASEED",
    "GUI_FULLSCREEN",
    "GUI_GOAL",
    "GUI_GOALREACHED",
    "GUI_GOTOMAP",
    "GUI_HIGHSCORES",
    "GUI_HIRES",
    "GUI_INSTANTBLOOM",
    "GUI_LOCKED",
    "GUI_MAKE",
    "GUI_MAKEMORE",
    "GUI_MAP",
    "GUI_MENU",
    "GUI_MISSIONRESULTS",
    "GUI_MONEYEARNED",
    "GUI_MUSIC",
    "GUI_NEWORDER",
    "GUI_NEWPLAYER",
    "GUI_NO",
    "GUI_NOMORESEEDS",
    "GUI_NOORDERS",
    "GUI_NOTENOUGHMONEY",
    "GUI_OK",
    "GUI_OPTIONS",
    "GUI_PAUSED",
    "GUI_PERJAR",
    "GUI_PLAY",
    "GUI_PLUSSEEDS",
    "GUI_PLUSTIME",
    "GUI_QUIT",
    "GUI_RIGHTCLICKSEED",
    "GUI_SAVEQUIT",
    "GUI_SFX",
    "GUI_SHOP",
    "GUI_SKIP",
    "GUI_START",
    "GUI_STARTMISSION",
    "GUI_STARTSURE",
    "GUI_STATUS",
    "GUI_TIMESUP",
    "GUI_TROPHIES",
    "GUI_TRYAGAIN",
    "GUI_UPGRADABLETO",
    "GUI_VALUE",
    "GUI_WELCOMEX",
    "GUI_YES",
    "HINT_ARROW_COLLECTSEED",
    "HINT_ARROW_FILLMIXJAR",
    "HINT_ARROW_FILLORDER",
    "HINT_ARROW_NECTAR",
    "HINT_ARROW_PEST",
    "HINT_ARROW_PICKSEED",
    "HINT_ARROW_PLANT",
    "HINT_ARROW_PLANTMORE",
    "HINT_ARROW_POWERUP",
    "HINT_ARROW_REST",
    "HINT_ARROW_WATER",
    "HINT_ARROW_WEED",
    "HINT_ARROW_WITHERED",
    "HINT_BOX_BBKILL",
    "HINT_BOX_BONUSSPOT",
    "HINT_BOX_CATKILL",
    "HINT_BOX_DRYED",
    "HINT_BOX_EGOAL",
    "HINT_BOX_END_EXPERT_A",
    "HINT_BOX_END_EXPERT_B",
    "HINT_BOX_END_FAIL_A",
    "HINT_BOX_END_FAIL_B",
    "HINT_BOX_END_GOAL_A",
    "HINT_BOX_END_GOAL_B",
    "HINT_BOX_FAILEDORDER",
    "HINT_BOX_FIRSTORDER",
    "HINT_BOX_FLOWEREATEN",
    "HINT_BOX_FLOWEREATENB",
    "HINT_BOX_GOAL",
    "HINT_BOX_GREATJOB",
    "HINT_BOX_GREATSHOT",
    "HINT_BOX_INSTANTBLOOM",
    "HINT_BOX_LGOAL",
    "HINT_BOX_LOVENECTAR",
    "HINT_BOX_MORETASKS",
    "HINT_BOX_NECTARSTOLEN",
    "HINT_BOX_NECTARSTOLENB",
    "HINT_BOX_ONEMINUTE",
    "HINT_BOX_ORDERFAILED",
    "HINT_BOX_POWERUP_01",
    "HINT_BOX_POWERUP_02",
    "HINT_BOX_POWERUP_03",
    "HINT_BOX_REST",
    "HINT_BOX_RUNNERKILL",
    "HINT_BOX_SEEDEATEN",
    "HINT_BOX_SEEDEATENB",
    "HINT_BOX_SEEDS",
    "HINT_BOX_SMARTREADY",
    "HINT_BOX_SPEEDREADY",
    "HINT_BOX_STRONGREADY",
    "HINT_BOX_TIMEBONUS",
    "HINT_BOX_WATER",
    "HINT_BOX_WEED",
    "ITEM_JAR",
    "ITEM_SPOT",
    "JARFOR_MIXED",
    "POWERUP_COLLECT_1",
    "POWERUP_COLLECT_2",
    "POWERUP_COLLECT_3",
    "POWERUP_COLLECT_4",
    "POWERUP_MONEY",
    "POWERUP_MONEY_DETAILS",
    "POWERUP_PESTICIDE",
    "POWERUP_PESTICIDE_DETAILS",
    "POWERUP_RAIN",
    "POWERUP_RAIN_DETAILS",
    "POWERUP_SEED",
    "POWERUP_SEED_DETAILS",
    "POWERUP_SPEED",
    "POWERUP_SPEED_DETAILS",
    "POWERUP_TIME",
    "POWERUP_TIME_DETAILS",
    "RESULTS_MIXED",
    "RESULTS_MONEY",
    "RESULTS_ORDERS",
    "RESULTS_TOTAL",
    "SCORE_COMPLETED",
    "SCORE_COMPLETIONBONUS",
    "SCORE_DELICIOUSBONUS",
    "SCORE_DOUBLE",
    "SCORE_ORDERCOMPLETED",
    "SCORE_PREMIUMBONUS",
    "SCORE_TIMEBONUS",
    "SCORE_UNBVBBONUS",
    "TROPHY_BRONZE",
    "TROPHY_GOLD",
    "TROPHY_NEWBRONZE",
    "TROPHY_NEWGOLD",
    "TROPHY_NEWSILVER",
    "TROPHY_SILVER",
};

// What else a name leads to, and where the engine looks for it.
enum class eNamed {
  kTexture,    // Textures/<name>.ttx
  kMaterial,   // built in, or Materials/<name>.tsc
  kModel,      // Models/<name>.t3d
  kAnimation,  // Models/<name>.tan
  kSound,      // Audio/<name>.ogg
  kText,       // an id of the language table
  kFont,       // Fonts/<name> and FontMetrics/<name>.tfm
  kScript,     // <name>.tsc
  kLevel,      // Scripts/Levels/<name>.tsc
  kItem,       // Scripts/Items/<name>.tsc
  kBug,        // Scripts/Bugs/<name>.tsc
  kWorld,      // Worlds/<name>.tsc
  kBeside,     // a file in the working folder, beside Data/
};

struct sCodeName {
  eNamed kind;
  std::string name;
};

inline std::string TwoDigits(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

// The whole table, flat.
inline std::vector<sCodeName> CodeNames() {
  std::vector<sCodeName> out;
  const auto add = [&out](eNamed kind, const std::string& name) { out.push_back({kind, name}); };
  for (const sNamed& picture : NamedPictures()) add(eNamed::kTexture, picture.name);
  for (const char* name : {"gui/gizmos/cursor_v1_a", "gui/gizmos/cursor_v1_b", "glass_reflection_01",
                           "glass_reflection_02", "Fonts/system", "gui/map/map_bg_hires", "gui/map/map_bg_lowres",
                           "Particles/sprites_smoke", "Particles/sprites_fire_rain", "Particles/sprites_compost",
                           "Particles/sprites_stars", "Particles/foliage_grass_01"})
    add(eNamed::kTexture, name);
  for (int world = 1; world <= 4; ++world) {
    add(eNamed::kTexture, "gui/map/map_path_" + TwoDigits(world));
    add(eNamed::kTexture, "gui/map/map_path_" + TwoDigits(world) + "_lowres");
  }
  for (const char* name : kMaterials) add(eNamed::kMaterial, name);
  for (const sNeeds& model : Needs()) add(eNamed::kModel, model.model);
  // The load screen's bugs idle; the jar's honey rises; the meter's needle
  // sweeps; the training places play their bees and props.
  for (const char* bug : {"bee", "bee_smart", "bee_strong", "bee_queen", "bumblebee", "runner", "caterpillar"})
    add(eNamed::kAnimation, std::string("Bugs/") + bug + "_idle");
  for (const char* name : {"Props/honey", "items/honey_meter_finger", "bugs/gym_base", "bugs/gym_base_prop",
                           "bugs/lab_base", "bugs/lab_base_prop", "bugs/rest_base_bee", "bugs/rest_base_smart",
                           "bugs/rest_base_strong", "bugs/rest_base_prop"})
    add(eNamed::kAnimation, name);
  for (const char* name : kPlayedSounds) add(eNamed::kSound, name);
  for (const char* name : kTexts) add(eNamed::kText, name);
  for (int n = 1; n <= 8; ++n) {
    add(eNamed::kText, "TROPHY_NAME_" + TwoDigits(n));
    add(eNamed::kText, "TROPHY_MAIN_" + TwoDigits(n));
  }
  for (const char* name : {"system", "menufont_01", "menufont_02"}) add(eNamed::kFont, name);
  for (const char* name : {"scripts/init", "scripts/initeditor", "Scripts/lang0_chars"}) add(eNamed::kScript, name);
  // A new player's two levels, the menu's four backgrounds, the nights, the
  // endless storms, the pest hunt, the finale, and the map's locks and paths.
  for (const char* name :
       {"level_1_01", "challenge_01", "mainmenu_01", "mainmenu_02", "mainmenu_03", "mainmenu_04", "level_1_09",
        "level_2_04", "level_3_07", "level_4_07", "level_3_04", "level_4_05", "level_4_09", "level_4_11"})
    add(eNamed::kLevel, name);
  for (int world = 1; world <= 4; ++world) {
    add(eNamed::kLevel, "level_" + std::to_string(world) + "_01");
    add(eNamed::kLevel, "level_" + std::to_string(world) + "_10");
  }
  for (const char* name : {"faucet_w1", "faucet_w2", "faucet_w3", "faucet_w4", "hive_w1_rest"})
    add(eNamed::kItem, name);
  for (const char* name : {"bee", "bee_smart", "bee_strong", "bee_queen_actor", "bumblebee", "runner", "caterpillar"})
    add(eNamed::kBug, name);
  for (int kind = 1; kind <= 9; ++kind) add(eNamed::kScript, "Scripts/Flowers/flower_" + TwoDigits(kind));
  add(eNamed::kWorld, "menu");
  add(eNamed::kBeside, "screenbranding/loading.jpg");
  return out;
}
