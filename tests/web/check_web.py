#!/usr/bin/env python3
"""The browser build in headless Chromium (scripts/check-web, docs/web.md):

1. the first course ridden by the first golden replay's input, on a virtual clock, in the page;
   its state dump must match the desktop's headless dump of the same script (the clear on the
   same frame, positions within POSITION_TOLERANCE), and a picture is taken during the ride;
2. the clear's reward bought a bike in the garage in a second page load;
3. a third load (a page reload: the same browser profile) still owns the bike and the coins
   are gone: the save lives in the browser's IndexedDB;
4. first of all, on the fresh profile: the main menu as a player opens it, on the real clock:
   the time it takes to show, a mouse click and a tap on the two notices' ACCEPT, a key that
   shows the keyboard's frame, a picture of the main menu, and the canvas following the
   window to another size;
5. last, rides on the real clock whose page loses the focus, and whose tab goes behind
   another: the pause panel opens and the clock stops;
6. in a browser that holds sound until a gesture, as a player's does: the game's sound is
   held on the main menu and plays from the first key.
With --measure it also prints the frame times of the ride and the page's sizes.
"""

import argparse
import functools
import gzip
import http.server
import json
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from browser import Chromium  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
# Bullet and the maths library are other builds in the browser (WebAssembly has no x87 or SSE
# paths, and emscripten's libm rounds some functions differently): the same input may ride a
# hair apart. Metres and degrees.
POSITION_TOLERANCE = 0.05
ANGLE_TOLERANCE = 1.0
# The page draws in software and so at the lightest quality level, as the desktop's window does
# under Mesa; the desktop's headless run draws nothing and keeps the default level.
NOT_COMPARED = {"/quality"}
# The coins the clear pays, set by the script: the second bike's price in the garage.
REWARD = 600
RIDE_SECONDS = 46  # the golden clear of level 1 finishes at 44.2 s; the clear menu pays then

BUY = """# The garage from the main menu: the second bike, bought with the clear's coins.
0.3 call * MainMenu.Play
0.8 call * CarSelection.Right
1.3 call * CarSelection.Buy
"""

# What the browser's player does first on the main menu (a click and a tap on ACCEPT), for the
# desktop's save to go through the same.
ACCEPT = """# Both notices of a fresh save accepted.
0.5 pointer down 640 210
0.6 pointer up 640 210
1.0 pointer down 640 210
1.1 pointer up 640 210
"""

failures = []


def check(ok, message):
    print(("ok    " if ok else "FAIL  ") + message)
    if not ok:
        failures.append(message)


def ride_script():
    """The input of the golden replay of level 1 (it clears the course), paying REWARD coins."""
    with open(os.path.join(ROOT, "tests/replays/Level01.replay")) as f:
        text = f.read()
    actions = text.split("\nactions\n", 1)[1]
    return f"# The golden clear of level 1, paying {REWARD} coins.\n0 set Constants.reward {REWARD}\n" + actions


def last_json(lines, what):
    for line in reversed(lines):
        if line.startswith("{"):
            return json.loads(line)
    raise AssertionError(f"{what}: no state dump in its output:\n" + "\n".join(lines[-20:]))


def native(exe, args, data_dir):
    r = subprocess.run([exe, "--headless", "--data-dir", data_dir, "--dump-state"] + args,
                       capture_output=True, text=True, timeout=300,
                       env=dict(os.environ, ALSOFT_DRIVERS="null"))
    if r.returncode != 0:
        raise AssertionError(f"native {' '.join(args)}: status {r.returncode}\n{r.stderr}")
    return last_json(r.stdout.splitlines(), "native " + " ".join(args))


def differences(a, b, path=""):
    """Where two dumps differ beyond the tolerances: (path, a, b) triples."""
    out = []
    if isinstance(a, dict) and isinstance(b, dict):
        for k in sorted(set(a) | set(b)):
            if f"{path}/{k}" in NOT_COMPARED:
                continue
            if k not in a or k not in b:
                out.append((f"{path}/{k}", a.get(k, "(none)"), b.get(k, "(none)")))
            else:
                out += differences(a[k], b[k], f"{path}/{k}")
    elif isinstance(a, list) and isinstance(b, list) and len(a) == len(b):
        for i, (x, y) in enumerate(zip(a, b)):
            out += differences(x, y, f"{path}/{i}")
    elif isinstance(a, (int, float)) and isinstance(b, (int, float)) and not isinstance(a, bool) and not isinstance(b, bool):
        if "euler" in path:
            d = abs((a - b + 180.0) % 360.0 - 180.0)
            tol = ANGLE_TOLERANCE
        else:
            d = abs(a - b)
            tol = POSITION_TOLERANCE if "position" in path else 1e-3 * max(1.0, abs(a), abs(b))
        if d > tol:
            out.append((path, a, b))
    elif a != b:
        out.append((path, a, b))
    return out


def largest_gap(a, b, key):
    pa, pb = a.get(key) or {}, b.get(key) or {}
    if "position" not in pa or "position" not in pb:
        return None
    return max(abs(x - y) for x, y in zip(pa["position"], pb["position"]))


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = dict(http.server.SimpleHTTPRequestHandler.extensions_map, **{".wasm": "application/wasm"})

    def log_message(self, *args):
        pass


def serve(folder):
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(QuietHandler, directory=folder))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server, f"http://127.0.0.1:{server.server_address[1]}/"


# Every frame the page runs is stamped (the game's frames are the page's animation frames).
FRAME_STAMPS = """
window.frameStamps = [];
window.frameWork = [];
(function () {
  var raf = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = function (callback) {
    return raf(function (t) {
      var start = performance.now();
      window.frameStamps.push(start);
      callback(t);
      window.frameWork.push(performance.now() - start);
    });
  };
})();
"""


def page_run(chrome, url, timeout, what, picture_at=None, picture=None):
    """Loads the game's page and waits for the game to end; returns (status, printed lines)."""
    chrome.navigate(url)
    if picture_at:
        chrome.wait_for(f"window.frameStamps && window.frameStamps.length >= {picture_at}", timeout, what + ": frames")
        chrome.screenshot(picture)
    chrome.wait_for("typeof Module !== 'undefined' && Module.gameStatus !== undefined", timeout, what)
    status = chrome.evaluate("Module.gameStatus")
    lines = chrome.evaluate("Module.printed")
    # The saves reach IndexedDB in the background: a reload waits for them, as a player's
    # browser finishes the write after the page is left.
    chrome.wait_for("Module.savesInFlight === 0", 30, what + ": the saves written to IndexedDB")
    return status, lines


def desktop_frame_time(exe, script, data_dir):
    """The desktop build's mean frame, in a 1280x720 window under Xvfb (Mesa's software
    renderer), with its frame cap lifted: the same ride ridden twice, 2 s and RIDE_SECONDS
    long, so that the start-up drops out of the difference."""
    runs = []
    for seconds in (2, RIDE_SECONDS):
        shutil.rmtree(data_dir, ignore_errors=True)
        t0 = time.time()
        r = subprocess.run(["xvfb-run", "-a", "-s", "-screen 0 1280x720x24", exe, "--width", "1280", "--height", "720",
                            "--data-dir", data_dir, "--scene", "1", "--level", "1", "--script", script,
                            "--seconds", str(seconds), "--fps", "1000", "--dump-state"],
                           capture_output=True, text=True, timeout=600, env=dict(os.environ, ALSOFT_DRIVERS="null"))
        wall = time.time() - t0
        if r.returncode != 0:
            return None
        runs.append((wall, last_json(r.stdout.splitlines(), "the desktop window")["ride"]["frames"]))
    (w1, f1), (w2, f2) = runs
    return {"frames": f2 - f1, "mean_ms": 1000.0 * (w2 - w1) / max(1, f2 - f1)}


def frame_times(stamps, first, last):
    gaps = sorted(b - a for a, b in zip(stamps[first:last], stamps[first + 1:last]))
    if not gaps:
        return None
    return {"frames": len(gaps), "mean_ms": sum(gaps) / len(gaps), "p95_ms": gaps[int(0.95 * (len(gaps) - 1))]}


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--site", default=os.path.join(ROOT, "build-web/site"))
    ap.add_argument("--native", default=os.path.join(ROOT, "build/app/pedalrush"))
    ap.add_argument("--out", required=True, help="where the pictures and dumps go")
    ap.add_argument("--measure", action="store_true", help="print the sizes and the frame times too")
    a = ap.parse_args()
    os.makedirs(a.out, exist_ok=True)
    work = tempfile.mkdtemp(prefix="pedalrush-web-")
    try:
        root = os.path.join(work, "site")
        os.makedirs(root)
        for f in os.listdir(a.site):
            os.symlink(os.path.join(os.path.abspath(a.site), f), os.path.join(root, f))
        with open(os.path.join(root, "ride.txt"), "w") as f:
            f.write(ride_script())
        with open(os.path.join(root, "buy.txt"), "w") as f:
            f.write(BUY)
        with open(os.path.join(root, "accept.txt"), "w") as f:
            f.write(ACCEPT)
        server, base = serve(root)

        # The desktop's headless runs of the same scripts, on a fresh save of their own.
        data = os.path.join(work, "native-save")
        native(a.native, ["--scene", "0", "--script", os.path.join(root, "accept.txt"), "--seconds", "2"], data)
        want_ride = native(a.native, ["--scene", "1", "--level", "1", "--script", os.path.join(root, "ride.txt"),
                                      "--seconds", str(RIDE_SECONDS)], data)
        want_buy = native(a.native, ["--scene", "0", "--script", os.path.join(root, "buy.txt"), "--seconds", "3"], data)
        check(want_ride["ride"] and want_ride["ride"]["finish"] is not None, "the desktop's scripted ride clears level 1")

        chrome = Chromium(1280, 720)
        try:
            chrome.call("Page.addScriptToEvaluateOnNewDocument", source=FRAME_STAMPS)

            # The main menu as a player opens it: the page alone, from a fresh profile (nothing
            # in the browser's cache), on the real clock.
            t0 = time.time()
            chrome.navigate(base + "index.html?seconds=6&dump-state")
            chrome.wait_for("typeof Browser !== 'undefined' && Browser.mainLoop.currentFrameNumber >= 1", 120, "the main menu")
            menu_seconds = time.time() - t0
            time.sleep(1.0)
            chrome.click(640, 510)  # ACCEPT on the privacy policy, by mouse
            time.sleep(0.8)
            chrome.tap(640, 510)  # ACCEPT on the second notice, by touch
            time.sleep(0.8)
            chrome.press("Enter", "Enter", 13)  # the keyboard's first key shows its frame on PLAY
            time.sleep(1.0)
            chrome.screenshot(os.path.join(a.out, "web-menu.png"))
            # The canvas follows the window.
            chrome.resize(900, 600)
            size = chrome.wait_for("Module.canvas.width == 900 && Module.canvas.height == 600 && 'yes'", 5, "the canvas at 900x600")
            chrome.resize(1280, 720)
            check(size == "yes", "the canvas follows the window to 900x600")
            chrome.wait_for("typeof Module !== 'undefined' && Module.gameStatus !== undefined", 120, "the main menu's end")
            menu = last_json(chrome.evaluate("Module.printed"), "the main menu")
            check(menu["settings"].get("privacypolicy") == 1 and menu["settings"].get("privacy") == 1,
                  f"a click and a tap accept the two notices ({menu['settings']})")
            check(menu["focus"] == "MenuCanvas/MainPanel/Play" and menu["focusVisible"],
                  f"a key shows the frame on PLAY ({menu['focus']}, shown: {menu['focusVisible']})")
            check(menu_seconds < 60, f"the main menu shows its first frame {menu_seconds:.2f} s after the address is opened")
            chrome.wait_for("Module.savesInFlight === 0", 30, "the notices' answers written to IndexedDB")
            t0 = time.time()
            status, lines = page_run(chrome, base + f"index.html?headless&scene=1&level=1&script=ride.txt&seconds={RIDE_SECONDS}&dump-state",
                                     900, "the ride in the browser", picture_at=600, picture=os.path.join(a.out, "web-ride.png"))
            ride_wall = time.time() - t0
            stamps = chrome.evaluate("window.frameStamps")
            work_ms = sorted(chrome.evaluate("window.frameWork")[120:])
            got_ride = last_json(lines, "the browser's ride")
            with open(os.path.join(a.out, "ride-dumps.json"), "w") as f:
                json.dump({"browser": got_ride, "desktop": want_ride}, f, indent=1)
            check(status == 0, f"the browser's ride ends with status 0 (got {status})")
            gf, wf = (got_ride.get("ride") or {}).get("finish"), (want_ride.get("ride") or {}).get("finish")
            check(gf is not None and wf is not None and gf["frame"] == wf["frame"],
                  f"the browser's ride clears level 1 on the desktop's frame ({gf and gf['frame']} and {wf and wf['frame']})")
            gap = largest_gap(got_ride, want_ride, "player")
            diffs = differences(got_ride, want_ride)
            check(not diffs, f"the browser's dump matches the desktop's (positions within {POSITION_TOLERANCE} m, "
                             f"angles within {ANGLE_TOLERANCE} deg; largest position gap {gap})"
                  + "".join(f"\n      {p}: browser {x!r}, desktop {y!r}" for p, x, y in diffs[:20]))

            status, lines = page_run(chrome, base + "index.html?headless&scene=0&script=buy.txt&seconds=3&dump-state", 300,
                                     "the purchase in the browser")
            got_buy = last_json(lines, "the browser's purchase")
            check(status == 0 and got_buy["settings"] == want_buy["settings"],
                  "the purchase saves what the desktop's saves: " + json.dumps(got_buy["settings"], sort_keys=True)
                  + ("" if got_buy["settings"] == want_buy["settings"] else " (desktop: " + json.dumps(want_buy["settings"], sort_keys=True) + ")"))
            bought = got_buy["settings"].get("unlockcar1") == 1 and got_buy["settings"].get("score") == 0
            check(bought, "the clear's coins, kept over a page load, bought the second bike")

            chrome.call("Page.reload")
            chrome.navigate(base + "index.html?headless&scene=0&seconds=0.5&dump-state")
            chrome.wait_for("typeof Module !== 'undefined' && Module.gameStatus !== undefined", 120, "the reload")
            got_after = last_json(chrome.evaluate("Module.printed"), "the page after the reload")
            check(got_after["settings"] == got_buy["settings"],
                  "after a reload the browser still has the purchase: " + json.dumps(got_after["settings"], sort_keys=True))

            # The ride loses the focus (the player goes to another window or tab): it pauses.
            chrome.navigate(base + "index.html?scene=1&level=1&seconds=6&dump-state")
            chrome.wait_for("window.frameStamps && window.frameStamps.length >= 30", 120, "the ride on the real clock")
            chrome.evaluate("window.dispatchEvent(new FocusEvent('blur')), true")
            chrome.wait_for("typeof Module !== 'undefined' && Module.gameStatus !== undefined", 120, "the ride that lost the focus")
            paused = last_json(chrome.evaluate("Module.printed"), "the ride that lost the focus")
            check(paused["scene"] == 1 and paused["timeScale"] == 0 and paused["roots"][-1] == "PauseMenu(Clone)",
                  f"a ride whose page loses the focus pauses (time scale {paused['timeScale']}, last root {paused['roots'][-1]})")

            # Another tab in front: the page is hidden (and its animation frames stop).
            chrome.navigate(base + "index.html?scene=1&level=1&seconds=6&dump-state")
            chrome.wait_for("window.frameStamps && window.frameStamps.length >= 30", 120, "the ride on the real clock")
            hidden = chrome.another_tab_in_front(1.0)
            chrome.wait_for("typeof Module !== 'undefined' && Module.gameStatus !== undefined", 120, "the ride behind another tab")
            behind = last_json(chrome.evaluate("Module.printed"), "the ride behind another tab")
            check(hidden and behind["timeScale"] == 0 and behind["roots"][-1] == "PauseMenu(Clone)",
                  f"a ride whose tab goes behind another pauses (hidden: {hidden}, time scale {behind['timeScale']}, "
                  f"last root {behind['roots'][-1]})")
        finally:
            chrome.close()
            server.shutdown()

        # Sound waits for the player's first gesture, as browsers want.
        server, base = serve(root)
        chrome = Chromium(1280, 720, sound_waits_for_gesture=True)
        try:
            chrome.navigate(base + "index.html?seconds=30")
            chrome.wait_for("typeof Browser !== 'undefined' && Browser.mainLoop.currentFrameNumber >= 5", 120, "the main menu")
            states = ("(function () { var s = []; for (var k in AL.contexts) if (AL.contexts[k]) s.push(AL.contexts[k].audioCtx.state);"
                      " return s.join(','); })()")
            before = chrome.evaluate(states)
            chrome.press("a", "KeyA", 65)
            chrome.wait_for(states + " === 'running'", 10, "the sound after the first key")
            check(before == "suspended", f"the sound is held until the first gesture ({before}), and plays from the first key")
        finally:
            chrome.close()
            server.shutdown()

        if a.measure:
            sizes = {}
            for f in ("pedalrush.wasm", "pedalrush.data", "pedalrush.js", "index.html"):
                with open(os.path.join(a.site, f), "rb") as fh:
                    raw = fh.read()
                sizes[f] = {"bytes": len(raw), "gzipped": len(gzip.compress(raw, 9))}
            print("sizes:", json.dumps(sizes))
            print(f"main menu: {menu_seconds:.2f} s from the address to its first frame")
            print(f"ride: {RIDE_SECONDS} s of play in {ride_wall:.1f} s;",
                  "frame times in the browser (frames 120 to the end):", json.dumps(frame_times(stamps, 120, len(stamps))),
                  "of which in the game's frame function: mean %.1f ms, p95 %.1f ms" % (
                      sum(work_ms) / max(1, len(work_ms)), work_ms[int(0.95 * (len(work_ms) - 1))] if work_ms else 0))
            print("the same ride in the desktop's window under Xvfb (Mesa):",
                  json.dumps(desktop_frame_time(a.native, os.path.join(root, "ride.txt"), os.path.join(work, "desktop-save"))))
            print("load average:", open("/proc/loadavg").read().split()[:3], "on", os.cpu_count(), "cores")
    finally:
        shutil.rmtree(work, ignore_errors=True)
    if failures:
        print(f"check-web: {len(failures)} check(s) failed")
        return 1
    print("check-web: all passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
