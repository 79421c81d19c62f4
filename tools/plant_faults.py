#!/usr/bin/env python3
"""Plants faults a player or an operator would notice, one at a time, and tells which the tests miss.

Each plant is a small edit of the code (the exact text and its replacement, in one or more files) and what
a player would notice. For each one, in a scratch copy of this tree, the tool applies the edit, builds
incrementally and runs the whole suite (in parallel; it stops at the first failing test); the copy is put
back before the next plant. A plant the suite does not catch is "missed": a fault players would meet that
no test stands in front of. At the end it prints a table and exits 1 if any plant was missed (or could no
longer be applied because its text is gone from the code: the table then says "stale").

    tools/plant_faults.py [--only ID[,ID...]] [--list] [--check] [--jobs 6] [--scratch DIR] [--timeout 180]

`--check` builds nothing: it says whether every plant's text is still found as its edit needs it
(after a change of the code, e.g. a reformat, the table's texts must follow).

The scratch copy (default /tmp/aisle-plants) is brought up to date with the tree when a run starts, and it
and its build are kept between runs, so a second run builds only what changed. Run it on demand; it is not part of CI (a full run takes a while: a build and a suite
per plant). Plants marked `regen` edit a content generator: the content is generated again after the edit.
"""
import argparse
import filecmp
import os
import shutil
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# id, [(file, text, replacement), ...], what a player (or an operator) would notice; optional "regen".
# A text must occur exactly once in its file unless the edit says "all".
PLANTS = [
    # ---- rewards, ads and analytics
    ("reward-draw-250", [("game/progression/CompletePanel.cpp", "50 * world().random().Range(1, 5)",
                          "50 * world().random().Range(1, 6)")],
     "a level without diamonds can pay 250 coins instead of 50 to 200"),
    ("analytics-multireward", [("game/progression/MultiRewardOnVideo.cpp", '"MultiReward");', '"MultiRewards");')],
     "the operator's dashboards lose the multiplier reward event"),
    ("analytics-force-kiss", [("game/flow/GameManager.cpp", '"Force Kiss");', '"ForceKiss");')],
     "the operator's dashboards lose the rewarded kiss event"),
    ("analytics-applovin", [("game/monetisation/IntiizeLovin_CB.cpp", '"Interstitial", "Applovin", "AL"',
                             '"Interstitial", "AppLovin", "AL"')],
     "interstitials shown by the mediation side are counted under another network"),
    ("analytics-admoshow", [("game/monetisation/AssignAdIds_CB.cpp", '"AdmoShow"', '"AdmobShow"')],
     "the second network's interstitials are counted under the wrong choice"),
    ("analytics-second-network-ga", [("game/monetisation/SecondNetworkAdapter.cpp", '"admob", "GA"', '"admob", "G"', "all")],
     "the second network's ad events lose their placement"),
    ("family-rule-off", [("game/monetisation/WatchRewardedVideoAd_CB.cpp", "const bool familyOff = config && config->IsForFamily",
                          "const bool familyOff = false && config && config->IsForFamily"),
                         ("game/monetisation/InterstitialRequester.cpp", "const bool familyOff = config && config->IsForFamily",
                          "const bool familyOff = false && config && config->IsForFamily")],
     "a build for families shows the mediation side's ads"),
    ("interstitial-request-event", [("game/monetisation/InterstitialRequester.cpp",
                                     "AdEventReporter::AdEvent(AdAction::Request, AdType::Interstitial, \"null\", \"null\");", "")],
     "the operator no longer sees interstitial requests"),
    ("coin-sound-and-buzz", [("game/progression/CoinsGenerator.cpp", "    SoundManager::Play(SoundType::CoinAddition, 1.0f);\n", ""),
                             ("game/progression/CoinsGenerator.cpp", "        Haptics::Vibrate(20);\n", "")],
     "coins fly to the counter silently and without a buzz"),
    ("coin-shrink-slowed", [("game/progression/MoveCoins.cpp", "t += 2.0f * world().time().deltaTime();",
                             "t += 0.2f * world().time().deltaTime();")],
     "flown coins linger at the counter for five seconds"),
    ("coin-update-emptied", [("game/progression/UIUpdate.cpp", "    GameData::SetCoins(value);\n    GameData::SetScore(value);\n", "")],
     "a coin change through the counter is never saved"),
    # ---- the run, obstacles and finales
    ("fall-recovery-short", [("game/runner/PlayerMovement.cpp", 'FallOrHit("Falling", 1.8f)', 'FallOrHit("Falling", 0.2f)')],
     "a fall costs her no time"),
    ("stars-delay-long", [("game/runner/PlayerMovement.cpp", "        0.3f));\n    StartRoutine(GameManager::Delay(\n        [this] {\n            isFalling = false;",
                           "        1.5f));\n    StartRoutine(GameManager::Delay(\n        [this] {\n            isFalling = false;")],
     "the dizzy stars come after she is up again"),
    ("thumb-down-as-up", [("game/level/Pickable.cpp", "ParticleManager::Spawn(ParticleType::ThumbDown, pos, rot, &transform());",
                           "ParticleManager::Spawn(ParticleType::ThumbUp, pos, rot, &transform());")],
     "bad pickups wear a thumbs-up"),
    ("smell-cloud-raised", [("game/level/Pickable.cpp", "pos + glm::vec3(0.0f, lift, 0.0f)", "pos + glm::vec3(0.0f, lift + 2.0f, 0.0f)")],
     "the smell cloud floats far above a bad pickup"),
    ("glass-fall-keeps-squad", [("game/runner/PlayerMovement.cpp",
                                 "    if (const GameManager* gm = GameManager::Get(); gm && gm->Squad) gm->Squad->UpdateSquadCount(0);\n", "")],
     "her friends stay on after she falls through the glass"),
    ("squad-not-resumed", [("game/runner/PlayerMovement.cpp", "            isFalling = false;\n            ResumeSquad(false);\n",
                            "            isFalling = false;\n")],
     "after a fall her friends stand still for the rest of the run"),
    ("destcol-kept", [("game/level/Pickable.cpp", 'if (tag == "DestCol") world().Destroy(&gameObject());', "")],
     "pickups she passed stay on the ramp behind her"),
    ("bar-words-unread", [("game/runner/BarOnHead.cpp", "if (const LevelProperties* level = gm->_LevelProperties()) WordsList = level->List;", "")],
     "the bar over her head never names her look"),
    ("bar-b-never-shown", [("game/runner/BarOnHead.cpp", "Show(Bar_B, !confidence);", "Show(Bar_B, false);")],
     "weight levels show no bar over her head"),
    ("rejected-kiss-no-tilt", [("game/runner/PlayerMovement.cpp", "transform().SetLocalEulerAngles(glm::vec3(e.x, e.y, kRejectTilt));", "")],
     "a refused bride stands straight"),
    ("kisspos-moved", [("game/finale/Ending2Ref.cpp", "her.position() + glm::vec3(-0.45f, 0.0f,", "her.position() + glm::vec3(-5.45f, 0.0f,")],
     "after the staircase the groom stops five metres beside her"),
    ("picknwalk-no-wait", [("game/finale/Ending2Ref.cpp", "        co_await eng::Seconds(1.8);\n", "")],
     "the groom walks off before he has picked her up"),
    ("camera-no-follow", [("game/finale/CamStepBack.cpp", "if (CanFollow && Target) transform().SetPosition(Target->position() + followOffset);", "")],
     "the camera stays at the start and she walks off into the distance"),
    ("hearts-offset-zero", [("game/runner/PlayerMovement.cpp", "ParticleManager::Spawn(ParticleType::Hearts, transform().position() + glm::vec3(0.0f, 1.75f, 0.0f),",
                             "ParticleManager::Spawn(ParticleType::Hearts, transform().position() + glm::vec3(0.0f, 0.0f, 0.0f),", "all")],
     "the kiss hearts rise from her feet"),
    ("no-step-back", [("game/flow/GameManager.cpp", "    if (CamHandle) CamHandle->SetpBack(score * 0.5f);\n", "")],
     "the camera no longer steps back as her squad grows"),
    # ---- our own: one a subsystem, as a player or an operator would meet them
    ("complete-keeps-level", [("game/flow/GameManager.cpp",
                               "void GameManager::Complete() {\n    GameData::SetLevelNo(eng::Mathf::AddSaturated(GameData::LevelNo(), 1));\n",
                               "void GameManager::Complete() {\n")],
     "a won level plays again instead of the next"),
    ("vibration-setting-ignored", [("game/presentation/Haptics.cpp", "if (GameData::Vibration() == 0 || !eng::World::HasCurrent()) return;",
                                    "if (!eng::World::HasCurrent()) return;")],
     "the phone buzzes with vibration switched off"),
    ("privacy-accept-unsaved", [("game/flow/Splash.cpp", "    GameData::SetPP(1);\n", "")],
     "the privacy notice comes back at every launch"),
    ("glass-heavy-threshold", [("game/level/BreakableGlass.cpp", "constexpr float kHeavy = 0.5f;", "constexpr float kHeavy = 0.9f;")],
     "a heavy bride walks over glass that should break under her"),
    ("revive-countdown-long", [("game/progression/ReviveScreen.h", "static constexpr float kSeconds = 5.0f;", "static constexpr float kSeconds = 50.0f;")],
     "the revive offer waits fifty seconds"),
    ("monster-threshold", [("game/runner/PlayerMovement.cpp", 'ReportFinale("monster", FatLevel > 0.3f);\n    if (FatLevel > 0.3f) {',
                            'ReportFinale("monster", FatLevel > 0.6f);\n    if (FatLevel > 0.6f) {')],
     "a bride heavy enough to beat the monster loses"),
    ("multiplier-not-multiplied", [("game/progression/MultiRewardOnVideo.cpp", "const int32_t amount = multiply * CompletePanel::PriceAmount;\n    CompletePanel* panel",
                                    "const int32_t amount = CompletePanel::PriceAmount;\n    CompletePanel* panel")],
     "the watched multiplier video pays no more than the plain reward"),
    ("confetti-at-origin", [("game/runner/PlayerMovement.cpp", "ParticleManager::Spawn(ParticleType::FinishConfiti, CouplePlace(),",
                             "ParticleManager::Spawn(ParticleType::FinishConfiti, glm::vec3(0.0f),", "all")],
     "nobody sees the finish confetti"),
    ("stairs-no-drain", [("game/finale/Ending2Ref.cpp", "                    runner->Confidence = percent - ratio;\n", "")],
     "her confidence never drains on the stairs"),
    ("stairs-bar-hidden", [("game/finale/Ending2Ref.cpp", "    const int n = static_cast<int>(points.size());\n    bool usable",
                            "    if (gm) gm->Bar->SetActive(false);\n    const int n = static_cast<int>(points.size());\n    bool usable")],
     "the player never sees her confidence drain on the stairs"),
    ("analytics-before-notice-dropped", [("game/monetisation/LocalAnalyticsSink.cpp", "if (holding_ && held_.size() >= kMaxHeld) {", "if (holding_) {")],
     "a first launch's boot events never reach the operator"),
    ("kiss-threshold", [("game/runner/PlayerMovement.cpp", 'ReportFinale("kiss", Confidence > 0.5f);\n    if (Confidence > 0.5f) {',
                         'ReportFinale("kiss", Confidence > 0.3f);\n    if (Confidence > 0.3f) {')],
     "a plainly dressed bride is kissed all the same"),
    ("upgrade-costs-nothing", [("game/progression/UpgradeThing.cpp", "    GameData::SetCoins(coins - price);\n    Upgrade();", "    Upgrade();")],
     "an upgrade bought with coins leaves the coins where they were"),
    ("chest-pays-twice", [("game/progression/ChestBoxController.cpp", "    TotalDIamonds = 0;\n    GameData::SetCoins(",
                           "    GameData::SetCoins(")],
     "a second video at the chest pays its diamonds again"),
    ("sound-toggle-stuck", [("game/progression/SettingsPanel.cpp", "GameData::SetSoundVolume(GameData::SoundVolume() == 1 ? 0 : 1);",
                             "GameData::SetSoundVolume(1);")],
     "the sound button never switches the sound off"),
    ("shop-unlock-unsaved", [("game/appearance/DressShopObj.cpp", "    world().prefs().SetInt(lock->name(), 1);\n", "")],
     "a look unlocked with a video is locked again at the next visit to the shop"),
    ("shop-hair-unsaved", [("game/appearance/DressShopObj.cpp", "    world().prefs().SetInt(GameData::Keys::HairsNum, index);\n", "")],
     "the hair chosen in the shop is not the one she wears in the game"),
    ("analytics-log-not-recovered", [("engine/core/platform/AnalyticsLog.cpp", "        RecoverLogFromQueue();\n", "")],
     "the events of a game killed between its two writes are missing from analytics.jsonl"),
]


def tracked_files(root):
    out = subprocess.run(["git", "-C", root, "ls-files", "-z"], check=True, capture_output=True).stdout
    return [p for p in out.decode().split("\0") if p]


def sync(src, dst, files):
    """Makes dst hold src's tracked files; copies only those that differ, so the build stays incremental."""
    copied = 0
    for rel in files:
        s, d = os.path.join(src, rel), os.path.join(dst, rel)
        if not os.path.isfile(s):
            continue
        if os.path.isfile(d) and filecmp.cmp(s, d, shallow=False):
            continue
        os.makedirs(os.path.dirname(d), exist_ok=True)
        shutil.copyfile(s, d)
        copied += 1
    # Files the tree no longer has go from the copy too (the build globs its sources).
    keep = set(files)
    for base, dirs, names in os.walk(dst):
        if os.path.abspath(base) == os.path.join(os.path.abspath(dst), "build-plants"):
            dirs[:] = []
            continue
        dirs[:] = [d for d in dirs if not (base == dst and d == "build-plants")]
        for n in names:
            rel = os.path.relpath(os.path.join(base, n), dst)
            if rel not in keep:
                os.remove(os.path.join(base, n))
    return copied


def run(cmd, cwd, timeout=None, env=None):
    return subprocess.run(cmd, cwd=cwd, capture_output=True, text=True, timeout=timeout, env=env)


def apply(scratch, edits, originals):
    """Applies every edit (keeping each file's text as it was in `originals`); returns None, or why
    the plant is stale."""
    for edit in edits:
        rel, text, repl = edit[0], edit[1], edit[2]
        every = len(edit) > 3 and edit[3] == "all"
        path = os.path.join(scratch, rel)
        try:
            with open(path, encoding="utf-8") as f:
                body = f.read()
        except OSError:
            return f"{rel} is gone"
        n = body.count(text)
        if n == 0 or (n > 1 and not every):
            return f"{rel}: the text is found {n} times"
        originals.setdefault(path, body)
        with open(path, "w", encoding="utf-8") as f:
            f.write(body.replace(text, repl))
    return None


def restore(originals):
    for path, body in originals.items():
        with open(path, "w", encoding="utf-8") as f:
            f.write(body)


def regenerate(scratch):
    for script in ("tools/make_kit.py", "tools/content/make_content.py"):
        r = run([sys.executable, script], scratch)
        if r.returncode != 0:
            return r.stdout + r.stderr
    return None


def first_failures(ctest_output):
    names = []
    for line in ctest_output.splitlines():
        line = line.strip()
        if ("***Failed" in line or "***Timeout" in line or "***Exception" in line) and "Test" in line:
            part = line.split(":", 1)[1].strip() if ":" in line else line
            names.append(part.split(" ")[0])
    return names


def check(plants):
    """Says of each plant whether its texts are found in the tree as its edits need them."""
    stale = 0
    for pid, edits, _notice, *_flags in plants:
        problems = []
        for edit in edits:
            rel, text = edit[0], edit[1]
            every = len(edit) > 3 and edit[3] == "all"
            try:
                with open(os.path.join(ROOT, rel), encoding="utf-8") as f:
                    n = f.read().count(text)
            except OSError:
                problems.append(f"{rel} is gone")
                continue
            if n == 0 or (n > 1 and not every):
                problems.append(f"{rel}: the text is found {n} times")
        stale += bool(problems)
        print(f"{'stale' if problems else 'ok':5} {pid:34} {'; '.join(problems)}")
    print(f"\n{len(plants) - stale} of {len(plants)} plants apply" + (f", {stale} stale" if stale else ""))
    return 1 if stale else 0


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--only", help="comma-separated plant ids")
    ap.add_argument("--list", action="store_true", help="list the plants and exit")
    ap.add_argument("--check", action="store_true",
                    help="check that every plant still applies to this tree (each text found exactly once, or at least "
                         "once where the edit says \"all\"), build nothing, and exit 1 if one does not")
    ap.add_argument("--jobs", type=int, default=6)
    ap.add_argument("--scratch", default="/tmp/aisle-plants")
    ap.add_argument("--timeout", type=int, default=180, help="seconds a single test may take")
    args = ap.parse_args()

    plants = PLANTS
    if args.only:
        wanted = set(args.only.split(","))
        unknown = wanted - {p[0] for p in PLANTS}
        if unknown:
            sys.exit(f"plant_faults: no plant named {', '.join(sorted(unknown))}")
        plants = [p for p in PLANTS if p[0] in wanted]
    if args.list:
        for p in plants:
            print(f"{p[0]:34} {p[2]}")
        return 0
    if args.check:
        return check(plants)

    scratch = os.path.abspath(args.scratch)
    build = os.path.join(scratch, "build-plants")
    files = tracked_files(ROOT)
    os.makedirs(scratch, exist_ok=True)
    print(f"scratch copy {scratch}: {sync(ROOT, scratch, files)} files brought up to date", flush=True)
    env = dict(os.environ, SDL_AUDIODRIVER=os.environ.get("SDL_AUDIODRIVER", "dummy"))
    configure = ["cmake", "-S", scratch, "-B", build, "-G", "Ninja", "-DCMAKE_BUILD_TYPE=RelWithDebInfo",
                 "-DAISLE_WITH_BENCH=OFF"]
    if shutil.which("ccache"):
        configure += ["-DCMAKE_CXX_COMPILER_LAUNCHER=ccache", "-DCMAKE_C_COMPILER_LAUNCHER=ccache"]
    r = run(configure, scratch)
    if r.returncode != 0:
        sys.exit("plant_faults: configure failed\n" + r.stdout + r.stderr)

    def build_and_test():
        b = run(["cmake", "--build", build, "-j", str(args.jobs)], scratch, env=env)
        if b.returncode != 0:
            return "build", b.stdout[-3000:] + b.stderr[-3000:]
        t = run(["ctest", "--test-dir", build, "-j", str(args.jobs), "--stop-on-failure", "--timeout", str(args.timeout),
                 "--no-tests=error"], scratch, env=env)
        return ("pass" if t.returncode == 0 else "fail"), t.stdout + t.stderr

    print("the unplanted tree first: it must build and pass", flush=True)
    status, out = build_and_test()
    if status != "pass":
        sys.exit(f"plant_faults: the tree itself does not {'build' if status == 'build' else 'pass'}:\n{out[-4000:]}")

    results = []
    for pid, edits, notice, *flags in plants:
        started = time.time()
        originals = {}
        why = apply(scratch, edits, originals)
        if why:
            results.append((pid, "stale", why, notice))
        else:
            problem = regenerate(scratch) if "regen" in flags else None
            if problem:
                results.append((pid, "stale", "content generation failed: " + problem[-300:], notice))
            else:
                status, out = build_and_test()
                if status == "build":
                    errors = [l for l in out.splitlines() if "error" in l][:2]
                    results.append((pid, "stale", "does not build: " + " / ".join(errors)[:300], notice))
                elif status == "fail":
                    results.append((pid, "caught", ", ".join(first_failures(out)[:3]) or "a test failed", notice))
                else:
                    results.append((pid, "MISSED", "", notice))
        # Put the copy back as it was (the tree itself may change meanwhile; the copy does not).
        restore(originals)
        if "regen" in flags and not why:
            regenerate(scratch)
        print(f"{results[-1][1]:7} {pid:34} {time.time() - started:6.1f} s  {results[-1][2]}", flush=True)

    missed = [r for r in results if r[1] != "caught"]
    print()
    print(f"{'plant':34} {'result':7} what a player would notice / caught by")
    for pid, res, detail, notice in results:
        print(f"{pid:34} {res:7} {notice}" + (f"\n{'':42} {detail}" if detail else ""))
    print(f"\n{len(results) - len(missed)} caught, {sum(1 for r in results if r[1] == 'MISSED')} missed, "
          f"{sum(1 for r in results if r[1] == 'stale')} stale, of {len(results)} plants")
    return 1 if missed else 0


if __name__ == "__main__":
    sys.exit(main())
