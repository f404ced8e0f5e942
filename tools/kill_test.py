#!/usr/bin/env python3
"""Kill test: plays headless with the bot and SIGKILLs the game at random
moments, again and again on one data folder. After every kill each stored file
must parse, nothing may have been set aside as corrupt, and progress (the
highest level won, the owned weapons, the finished tutorials) must never go
backwards.

    tools/kill_test.py [--kills N] [--game PATH] [--data-dir DIR] [--seed N] [--max-wait S]
"""
import argparse
import json
import os
import random
import signal
import subprocess
import sys
import tempfile
import time

RECORDS = ["DataUser", "DataLevel", "DataCurrency", "DataPlayer"]
# Preference flags that only ever go from 0 to 1.
ONE_WAY_FLAGS = ["passTutorial", "passTutUse2rdWp"]


def read_state(folder):
    """The stored progress, or a list of faults."""
    faults = []
    state = {"highest": 0, "owned": set(), "flags": {}}
    for name in sorted(os.listdir(folder)):
        if name.endswith(".corrupt"):
            faults.append(f"{name}: a stored file was set aside as corrupt")
    for record in RECORDS:
        path = os.path.join(folder, record + ".json")
        if not os.path.exists(path):
            continue
        try:
            with open(path, encoding="utf-8") as f:
                value = json.load(f)
        except (OSError, ValueError) as e:
            faults.append(f"{record}.json does not parse: {e}")
            continue
        if not isinstance(value, dict):
            faults.append(f"{record}.json is not an object")
            continue
        if record == "DataLevel":
            state["highest"] = value.get("highestLevel", 0)
        if record == "DataPlayer":
            lent = set(value.get("wpTestList", []))
            state["owned"] = set(value.get("unlockWPList", [])) - lent
    prefs = os.path.join(folder, "prefs.json")
    if os.path.exists(prefs):
        try:
            with open(prefs, encoding="utf-8") as f:
                value = json.load(f)
            ints = value.get("int", {})
            state["flags"] = {k: ints.get(k, 0) for k in ONE_WAY_FLAGS}
        except (OSError, ValueError, AttributeError) as e:
            faults.append(f"prefs.json does not parse: {e}")
    return state, faults


def went_back(before, after):
    faults = []
    if after["highest"] < before["highest"]:
        faults.append(f"highestLevel went back from {before['highest']} to {after['highest']}")
    lost = before["owned"] - after["owned"]
    if lost:
        faults.append(f"owned weapons lost: {sorted(lost)}")
    for k, v in before["flags"].items():
        if after["flags"].get(k, 0) < v:
            faults.append(f"preference {k} went back from {v} to {after['flags'].get(k, 0)}")
    return faults


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--kills", type=int, default=200)
    ap.add_argument("--game", default=os.path.join(here, "..", "build", "dev", "lastlane"))
    ap.add_argument("--data-dir", help="the folder to play on (default: a new temporary one, removed after)")
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--max-wait", type=float, default=4.0, help="longest run before a kill, in seconds")
    args = ap.parse_args()

    rng = random.Random(args.seed)
    own_dir = args.data_dir is None
    folder = args.data_dir or tempfile.mkdtemp(prefix="ll_kill_")
    os.makedirs(folder, exist_ok=True)
    env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
    state, faults = read_state(folder)
    kills = finished = 0
    start = time.time()
    try:
        while kills < args.kills and not faults:
            game = subprocess.Popen([args.game, "--headless", "--autoplay", "--data-dir", folder,
                                     "--seed", str(rng.randrange(1 << 30)), "--log-level", "error"],
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env)
            try:
                game.wait(timeout=rng.uniform(0.02, args.max_wait))
                finished += 1  # the bot's level ended before the kill came
                if game.returncode != 0:
                    faults.append(f"the game exited with status {game.returncode}")
            except subprocess.TimeoutExpired:
                game.send_signal(signal.SIGKILL)
                game.wait()
                kills += 1
            after, faults_now = read_state(folder)
            faults += faults_now + went_back(state, after)
            state = after
            if faults:
                faults.insert(0, f"after kill {kills} (runs that ended by themselves: {finished})")
    finally:
        if own_dir and not faults:
            import shutil
            shutil.rmtree(folder, ignore_errors=True)
    summary = {"kills": kills, "finishedRuns": finished, "highestLevel": state["highest"],
               "owned": sorted(state["owned"]), "seconds": round(time.time() - start, 1),
               "ok": not faults}
    print(json.dumps(summary))
    for f in faults:
        print("kill test: " + f, file=sys.stderr)
    if faults and own_dir:
        print(f"kill test: the data folder is kept at {folder}", file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
