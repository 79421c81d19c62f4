#pragma once
#include <string>
#include <vector>

// aisle-dash --check-content [DIR]: loads every scene, template, asset and level of a content
// folder the way the game would and reports each problem on its own line (file, object, field,
// what is wrong). Besides what the loader refuses, a level is checked as a player meets it: one
// finish, on a ramp without gaps; every pair spot on the ramp before the finish; and no stretch
// that asks her to be heavy and slim at once with no food or slimming pair between.
struct ContentCheckResult {
    std::vector<std::string> problems;
    int scenes = 0, templates = 0, assets = 0, levels = 0;
    std::string Summary() const;
};

ContentCheckResult CheckContent(const std::string& contentDir);

// The command: prints the problems (standard error) or the one-line summary (standard output);
// 0 when all is well, 1 when anything is wrong, 2 when there is no content folder to check.
int RunContentCheck(const std::string& dirGiven, const char* argv0);
