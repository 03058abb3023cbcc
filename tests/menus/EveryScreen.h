// The walk over every screen the game reaches, for the menu tests that look at each in turn: a visit a
// screen, the script lines of menu-script that lead there. Header only.
#pragma once

// Every screen the game reaches, each in the context it needs: the front end, the team editor, the
// online league and lobby, the local network's menus (on a loopback network of their own), a running cup
// to its last results, a club career and a footballer's career, a friendly's set-up to its kick-off overview, then the friendly
// played and paused with the pages its pause menu opens. A visit is the script lines that lead there
// and the menu it shows, opened by id after them when open is set. One game process sees them all;
// where a player would come back to the title menu before the next group of screens (leaving the
// history challenges, the online screens, the local network, a competition or a career, and before a
// friendly), the walk goes there too, so that no mode a screen before set (the challenge database's
// flags and names, a running career) shows on the screens after. Left out: the ids that build no menu
// (42, 56, 82, 87), the loading screen (128, the match's own test), and the two screens that leave at
// once without what they show: the achievement notice (27) without a new achievement and the
// footballer's offer (105) without an offer.
struct ScreenVisit {
    const char* before;
    int menu;
    int mode;
    bool open;
    const char* name;
    int frames = 6; // before the shots: the frames a screen takes to come in
};

// The title menu, as a player's Back presses reach it: it ends the match modes, the competition or career
// and a two-device game that the screens before left running.
#define TO_TITLE "menu 0\nframes 2\n"

// clang-format off
inline const ScreenVisit kEveryScreen[] = {
    {"frames 20\n", 0, -1, false, "title"},
    {"", 130, -1, true, "play"},                  {"", 11, -1, true, "game modes"},
    {"", 12, 0, true, "cup or league"},           {"", 13, -1, true, "saved competitions"},
    {"", 14, -1, true, "load question"},          {"", 16, 6, true, "cup team choice"},
    {"", 22, -1, true, "training"},               {"", 23, -1, true, "options"},
    {"", 29, -1, true, "controls"},               {"", 40, -1, true, "sound question"},
    {"", 24, -1, true, "no trophy"},
    {"", 25, 69, true, "trophy cabinet"},
    {"", 33, -1, true, "credits"},                {"", 106, -1, true, "replays"},
    {"", 107, -1, true, "replay upload"},         {"", 124, -1, true, "replay ranking"},
    {"", 110, -1, true, "news"},                  {"", 126, -1, true, "music box"},
    {"", 133, -1, true, "challenges"},            {"", 134, -1, true, "challenge"},
    {"", 135, -1, true, "challenge line-up"},     {TO_TITLE, 109, 0, true, "question"},
    {"", 20, -1, true, "debug"},                  {"", 21, -1, true, "cheats"},
    {"", 111, 35, true, "editor"},                {"", 112, 35, true, "editor teams"},
    {"", 113, 35, true, "editor footballers", 30}, {"", 114, 35, true, "editor team edit", 30},
    {"", 117, -1, true, "database check"},        {"", 118, -1, true, "database update"},
    {"", 69, -1, true, "editor tasks"},           {"", 70, 36, true, "editor footballer choice"},
    {"set editor lineup_team 12\n", 71, -1, true, "editor line-up"},
    {"", 72, -1, true, "editor formation"},       {"", 73, -1, true, "editor tactics"},
    {"", 74, -1, true, "editor positions"},       {"set editor player_team 3\nset editor player_slot 2\n", 75, 40, true, "rename"},
    {"", 76, -1, true, "editor transfers"},       {"", 77, -1, true, "editor empty team"},
    {"", 78, -1, true, "editor reset"},           {"", 79, -1, true, "rename refused"},
    {"", 43, 10, true, "online league rules"},    {"", 36, -1, true, "online league"},
    {"", 37, -1, true, "online league calendar"}, {"", 38, -1, true, "online league table"},
    {"", 39, -1, true, "online league state"},    {"", 44, -1, true, "submit question"},
    {"", 58, -1, true, "online lobby"},           {"", 52, -1, true, "sign-in"},
    {"", 53, -1, true, "online modes"},           {"", 54, -1, true, "online ranks"},
    {"", 55, -1, true, "online rooms"},           {"", 59, -1, true, "online history"},
    {"", 60, -1, true, "online new match"},       {"", 61, -1, true, "online search"},
    {"", 62, -1, true, "online profile"},         {"", 63, -1, true, "online quick match"},
    {"", 64, -1, true, "online friendly"},        {"", 65, -1, true, "online match made"},
    {"", 66, -1, true, "online register"},        {"", 67, -1, true, "online chat"},
    {"", 68, -1, true, "online friends"},
    {TO_TITLE, 51, -1, true, "local network"},          {"", 45, -1, true, "host list"},
    {"", 46, -1, true, "two-device lobby"},       {"", 48, -1, true, "two-device club choice"},
    {"", 47, -1, true, "two-device error"},       {"", 57, -1, true, "server address"},
    {TO_TITLE "start 0 3\nframes 10\n", 19, -1, false, "cup hub"},
    {"", 17, -1, true, "manual groups"},          {"", 18, -1, true, "next matches"},
    {"", 30, -1, true, "top ten"},                {"", 31, -1, true, "knockout tree"},
    {"", 125, -1, true, "competition settings"},
    {"finish lost\nframes 10\n", 49, -1, false, "round results"},
    {"", 122, -1, true, "results sheet"},         {"", 123, -1, true, "season trophies"},
    {"", 32, -1, true, "game over"},
    {TO_TITLE "career 18 103\nframes 10\n", 81, -1, false, "club career"},
    {"", 80, -1, true, "club information"},       {"", 83, -1, true, "calendar"},
    {"", 84, -1, true, "league table"},           {"", 85, -1, true, "release"},
    {"", 86, -1, true, "career rules"},           {"", 102, -1, true, "team value"},
    {"", 103, -1, true, "transfer list"},         {"", 104, -1, true, "transfer result"},
    {"", 115, -1, true, "season records"},        {"", 116, -1, true, "team information"},
    {"", 119, -1, true, "season summary"},        {"", 120, -1, true, "career debug"},
    {"", 121, -1, true, "promotion and relegation"},
    {TO_TITLE "career 19 103\nframes 10\n", 95, -1, false, "footballer career"},
    {"", 88, -1, true, "footballer rules"},       {"", 89, 67, true, "footballer register"},
    {"", 90, -1, true, "footballer refused"},     {"", 91, -1, true, "footballer style"},
    {"", 92, 5, true, "footballer shown"},        {"", 93, -1, true, "footballer league"},
    {"", 94, -1, true, "footballer offers"},      {"", 96, -1, true, "footballer growth"},
    {"", 97, -1, true, "transfer offer"},         {"", 98, -1, true, "transfer answer"},
    {"", 99, -1, true, "transfer information"},   {"", 100, -1, true, "footballer's club"},
    {"", 101, -1, true, "growth notice"},         
    {"", 127, -1, true, "nationality"},           {"", 129, -1, true, "footballer statistics"},
    {"", 131, -1, true, "awards"},                {"", 132, 68, true, "footballer creation"},
    {TO_TITLE, 4, -1, true, "team choice"},
    {"key ok\nframes 10\nkey ok\nframes 10\n", 108, -1, false, "stadium"},
    {"key down\nframes 20\nkey ok\nframes 10\n", 2, -1, false, "kits"},
    {"key up\nkey ok\nframes 10\n", 5, -1, false, "kick-off overview"},
    {"", 6, -1, true, "formation"},
    {"", 9, -1, true, "positions"},               {"", 10, -1, true, "tactics"},
    {"", 7, -1, true, "line-up"},                 {"", 3, -1, true, "match settings"},
    {"", 15, -1, true, "competition match settings"},
    {"menu 5\nframes 10\nkey ok\nwait match 3000\ntap 512 300\nframes 10\ntap 512 300\nwait running 3000\n"
     "pause\nframes 10\n", 1, -1, false, "pause"},
    {"", 6, 3, true, "paused formation"},         {"", 9, 3, true, "paused positions"},
    {"", 10, 3, true, "paused tactics"},          {"", 7, 3, true, "paused line-up"},
    {"", 8, 3, true, "set-piece taker"},          {"", 26, 3, true, "paused statistics"},
    {"", 35, 3, true, "penalties"},               {"", 34, 3, true, "quit question"},
    {"", 28, 3, true, "match end"},               {"", 50, 3, true, "rematch"},
    // Last, as its entry takes the language it shows first.
    {"", 41, -1, true, "language"},
};
#undef TO_TITLE
// clang-format on
