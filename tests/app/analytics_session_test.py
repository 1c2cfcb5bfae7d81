#!/usr/bin/env python3
"""A first session played to a win leaves the level's analytics behind in the data directory.

    analytics_session_test.py PUZZLE CONTENT

Runs the game headless on a fresh data directory with the first level's solution script, then
reads "analytics.jsonl" and "attribution.jsonl" there: level_start, then level_end (a win, with
its fields) for that level, then the attribution event, and the first session's user properties;
and what the ad stack built at boot left: "init_ads_completed", the bottom banner's ad_request and
its revenue, and the launch's attribution id.
"""

import json
import os
import re
import subprocess
import sys
import tempfile

failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
    return condition


def read_lines(path):
    if not os.path.exists(path):
        failures.append(f"no file {path}")
        return []
    with open(path, encoding="utf-8") as f:
        return [json.loads(line) for line in f if line.strip()]


def main():
    puzzle, content = sys.argv[1], sys.argv[2]
    script = os.path.join(content, "levels", "New_006.fingers")
    with tempfile.TemporaryDirectory() as tmp:
        data = os.path.join(tmp, "data")
        run = subprocess.run([puzzle, "--content", content, "--data-dir", data, "--input", script,
                              "--seconds", "20"], capture_output=True, text=True, timeout=600)
        if not check(run.returncode == 0, f"puzzle exited with {run.returncode}"):
            print(run.stdout, run.stderr)
        check("Played 4 of 4 input events" in run.stdout, "the whole finger script was played")
        analytics = read_lines(os.path.join(data, "analytics.jsonl"))
        attribution = read_lines(os.path.join(data, "attribution.jsonl"))

    events = [line for line in analytics if "event" in line]
    names = [e["event"] for e in events]
    level_events = [e for e in events if e["event"] in ("level_start", "level_end")]
    check([e["event"] for e in level_events] == ["level_start", "level_end"],
          f"one level_start, then one level_end: {names}")

    if len(level_events) == 2:
        start, end = level_events
        check(start["params"] == {"eventName": "level_start", "level": "1", "play_type": "home",
                                  "play_index": "1", "lose_index": "0", "total_duration_start": "0",
                                  "mode": "normal"}, f"level_start fields: {start['params']}")
        p = end["params"]
        keys = ["eventName", "level", "mode", "play_index", "lose_index", "total_duration_start",
                "total_duration_end", "play_duration", "remain_duration", "total_items",
                "cleared_items", "action_seq_1", "action_seq_2", "action_seq_3", "action_seq_4",
                "action_seq_5", "result"]
        # A win has no cause of loss, so no lose_by; the fields keep the record's order.
        check(list(p) == keys, f"level_end fields in order, no lose_by: {list(p)}")
        check(p.get("eventName") == "level_end" and p.get("level") == "1" and p.get("mode") == "normal"
              and p.get("result") == "win" and p.get("play_index") == "1", f"level_end values: {p}")
        # The level lists no logged steps: the recorder hands out its five empty chunks.
        check([p.get(f"action_seq_{i}") for i in range(1, 6)] == ["-1"] * 5, f"the recorded sequence: {p}")
        # The taps end at 1.6 s of the level; untimed, so its remaining time is negative.
        play = int(p.get("play_duration", "0"))
        check(1600 <= play < 5000 and p.get("remain_duration") == str(-play)
              and p.get("total_duration_start") == "0" and p.get("total_duration_end") == "0",
              f"the level's times: {p}")
        check(end["time_ms"] >= start["time_ms"], "level_end is not before level_start")

        achieved = [a for a in attribution if a.get("event") == "sng_level_achieved"]
        if check(len(achieved) == 1, f"one sng_level_achieved: {attribution}"):
            check(achieved[0]["attributes"] == {"sng_attr_level": 1}, f"its attribute: {achieved[0]}")
            check(achieved[0]["time_ms"] >= end["time_ms"], "sng_level_achieved comes after level_end")

    # The ad stack: built once, the bottom banner asked for at the scene's entry and shown.
    check(run.stdout.count("Bottom banner shown at ") >= 1, f"the bottom banner is shown: {run.stdout}")
    completed = [e for e in events if e["event"] == "init_ads_completed"]
    check(len(completed) == 1 and not completed[0].get("params"), f"one init_ads_completed: {completed}")
    requests = [e["params"] for e in events if e["event"] == "ad_request"]
    banner = [r for r in requests if r.get("ad_format") == "Banner"]
    check(banner and banner[0].get("ad_platform") == "ApplovinMax" and banner[0].get("placement") == "game_open"
          and banner[0].get("is_load") == "1" and banner[0].get("ad_network", "") == "",
          f"the banner's first load is an ad_request: {requests}")
    revenue = [a["ad_revenue"] for a in attribution if "ad_revenue" in a]
    # The bottom banner's impressions come through the mediation, the end screens' collapsible banner
    # through the mobile-ads SDK; all in USD.
    check(any(r["ad_platform"] == "Applovin" for r in revenue) and all(r["currency"] == "USD" for r in revenue),
          f"the banner's impressions as Applovin revenue in USD: {revenue}")
    ids = [line["value"] for line in analytics if line.get("user_property") == "attribution_id"]
    check(len(ids) == 1 and re.fullmatch(r"[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}", ids[0]),
          f"one attribution id of this launch: {ids}")

    # The first session's starting values come before any level starts (the ad stack's attribution id
    # is set during the boot, before them).
    properties = [(line["user_property"], line["value"]) for line in analytics
                  if "user_property" in line and line["user_property"] != "attribution_id"]
    check(properties[:5] == [("current_level", "1"), ("current_mode", "normal"),
                             ("connection_type", "online"), ("win_streak", "0"), ("lose_streak", "0")],
          f"first-session user properties: {properties}")
    first_level_event = next((i for i, line in enumerate(analytics) if line.get("event") == "level_start"),
                             len(analytics))
    check(sum("user_property" in line for line in analytics[:first_level_event]) >= 5,
          "the starting user properties come before level_start")

    for f in failures:
        print("FAIL:", f)
    if not failures:
        print("the session's analytics are all there")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
