#pragma once
#include <optional>
#include <string>
#include <vector>

// What the player (or a tool) asked for on the command line.
struct CommandLine {
    bool headless = false;
    std::string dataDir;
    std::string script;  // empty: none; "-": standard input
    std::string trace;   // empty: none; "-": standard output
    unsigned long long seed = 0;
    bool seedGiven = false;
    int memoryMb = 4096;
    int screenW = 1080, screenH = 1920;
    bool screenGiven = false;
    bool offline = false;
    bool refuseRewarded = false;  // --rewarded-video refuse: every rewarded video is refused
    std::string screenshot;
    long long frames = -1;  // -1: not given
    bool dumpPrefs = false;
    bool stateHash = false;       // --state-hash: print the world's fingerprint when the run ends
    std::string contentDir;       // --content DIR
    bool watch = false;           // --watch: changed content is taken at the next restart of the level
    bool checkContent = false;    // --check-content [DIR]: check the content and exit
    std::string checkContentDir;  // its DIR; empty: the folder the game would use
    bool reloadByRebuild = false;  // --reload rebuild: every scene load is built from its file (no copies)
    bool playable = false;        // --playable: the playable ad's run (no privacy notice; the end card after level 1)
    bool help = false;
};

// Parses argv; on a bad command line returns nullopt with `error` set.
std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& args, std::string& error);
const char* UsageText();
