#!/usr/bin/env python3
"""Measures the window program on the software renderer under a virtual X display:
time to first frame (from the launch, and from the program's main), idle CPU over 10 s of a
paused round (nothing moves), peak memory, and CPU per frame during a clear and fall of the
whole board and during a cannonball's burst.
With "screens", instead: the peak memory over a walk through every screen, and over a second
walk through them all (nothing may grow from one visit to the next).
With "aims": a menu run and a round run each time, every figure that has an aim printed beside
the aim and the figure measured for a lighter SDL2 game of the same kind on the same renderer;
then a clean cook of the art with the build tree's cooker, and whether a build with nothing
changed would cook again.
Usage: bench/window.py [build/gemquad] [runs] [menu | screens | aims]"""

import os, shutil, subprocess, sys, tempfile, threading, time

HERE = os.path.dirname(os.path.abspath(__file__))
GAME = sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "..", "build", "gemquad")
RUNS = int(sys.argv[2]) if len(sys.argv) > 2 else 3
MODE = sys.argv[3] if len(sys.argv) > 3 else "round"
AIMS = MODE == "aims"
MENU = MODE == "menu"  # only the menu: first frame, idle, memory
SCREENS = MODE == "screens"
SCREENS_PASS_S = 29.9  # the script time of one walk through the screens
TICK = os.sysconf("SC_CLK_TCK")


def cpu_seconds(pid):
    """The CPU time of the process's threads, to the nanosecond (the scheduler's own count: the
    clock ticks of /proc/PID/stat step by 10 ms, a tenth of a millisecond per frame over a burst).
    A thread that has ended is no longer counted: the windows measured here start none."""
    total = 0
    try:
        for task in os.listdir(f"/proc/{pid}/task"):
            try:
                with open(f"/proc/{pid}/task/{task}/schedstat") as f:
                    total += int(f.read().split()[0])
            except OSError:
                pass  # the thread ended meanwhile
    except OSError:
        pass
    if total:
        return total / 1e9
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICK


def rss_kb(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


def peak_kb(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    return 0


def one_run(display, menu=None):
    menu = MENU if menu is None else menu
    env = dict(os.environ, DISPLAY=display, SDL_RENDER_DRIVER="software", SDL_AUDIODRIVER="dummy",
               GEMQUAD_TRACE_FIRST_FRAME="1", GEMQUAD_TRACE_FRAMES="1", GEMQUAD_TRACE_PHASES="1")
    start = time.monotonic()
    # A fresh profile each run: a player with all lives.
    data = tempfile.mkdtemp(prefix="gemquad-bench-")
    p = subprocess.Popen([GAME, "--size", "540x900", "--seed", "3", "--data-dir", data, "--script",
                          os.path.join(HERE, "menu.gqs" if menu else "screens.gqs" if SCREENS else "fall.gqs")],
                         env=env, stderr=subprocess.PIPE, text=True)
    frames = []  # (seconds since start, draw ms)
    first = [None]
    mapped = [None]  # ms from the launch to the window's existence
    inside = [0.0]  # the program's own count, from its main to its first frame

    def read():
        for line in p.stderr:
            now = time.monotonic() - start
            if line.startswith("phase window") and mapped[0] is None:
                mapped[0] = now * 1000
            elif line.startswith("first frame") and first[0] is None:
                first[0] = now * 1000
                inside[0] = float(line.split()[2])
            elif line.startswith("frame "):
                frames.append((now, float(line.split()[2])))

    t = threading.Thread(target=read, daemon=True)
    t.start()
    while first[0] is None and p.poll() is None:
        time.sleep(0.005)
    t_first = time.monotonic() - start
    if SCREENS:
        peaks = [0, 0]
        while p.poll() is None:
            at = time.monotonic() - start - t_first
            try:
                kb = rss_kb(p.pid)
            except OSError:
                break
            k = 0 if at < SCREENS_PASS_S else 1
            peaks[k] = max(peaks[k], kb)
            time.sleep(0.02)
        shutil.rmtree(data, ignore_errors=True)
        return {"first_pass_peak_mb": peaks[0] / 1024, "second_pass_peak_mb": peaks[1] / 1024}
    if menu:
        time.sleep(4)  # the splash has gone, the top bar is in
        c0, w0 = cpu_seconds(p.pid), time.monotonic()
        time.sleep(10)
        c1, w1 = cpu_seconds(p.pid), time.monotonic()
        peak = peak_kb(p.pid)
        rss = rss_kb(p.pid)
        p.wait(timeout=10)
        shutil.rmtree(data, ignore_errors=True)
        return {"first_ms": first[0], "first_ms_from_main": inside[0], "window_ms": mapped[0] or 0,
                "menu_idle_pct": 100 * (c1 - c0) / (w1 - w0), "menu_rss_mb": rss / 1024, "peak_mb": peak / 1024}
    time.sleep(3.0 + 1.5)  # the menu, then the pause panel settles
    c0, w0 = cpu_seconds(p.pid), time.monotonic()
    time.sleep(9)
    c1, w1 = cpu_seconds(p.pid), time.monotonic()
    idle = 100 * (c1 - c0) / (w1 - w0)
    # The fall starts at 11.5 s of script time, that is about now.
    while time.monotonic() - start < t_first + 3.0 + 11.45:
        time.sleep(0.005)
    f0, c2 = time.monotonic() - start, cpu_seconds(p.pid)
    time.sleep(2.6)
    f1, c3 = time.monotonic() - start, cpu_seconds(p.pid)
    # The burst starts 3.5 s after the fall's clear.
    while time.monotonic() - start < t_first + 3.0 + 11.45 + 3.5:
        time.sleep(0.005)
    b0, c4 = time.monotonic() - start, cpu_seconds(p.pid)
    time.sleep(1.5)
    b1, c5 = time.monotonic() - start, cpu_seconds(p.pid)
    peak = peak_kb(p.pid)
    n = sum(1 for (at, _) in frames if f0 <= at <= f1)
    draw = [ms for (at, ms) in frames if f0 <= at <= f1]
    nb = sum(1 for (at, _) in frames if b0 <= at <= b1)
    p.wait(timeout=10)
    shutil.rmtree(data, ignore_errors=True)
    return {"first_ms": first[0], "first_ms_from_main": inside[0], "idle_pct": idle, "peak_mb": peak / 1024,
            "fall_frames": n, "fall_cpu_ms_per_frame": 1000 * (c3 - c2) / max(n, 1),
            "fall_draw_ms_max": max(draw) if draw else 0, "fall_draw_ms_mean": sum(draw) / max(len(draw), 1),
            "burst_frames": nb, "burst_cpu_ms_per_frame": 1000 * (c5 - c4) / max(nb, 1)}


# Each aim: (figure, unit, the lighter game's figure, the aim, the run it comes from).
AIM_ROWS = [
    ("first content from launch", "first_ms", "ms", 77, "<= 60", "menu"),
    ("window mapped", "window_ms", "ms", 38, "<= 38", "menu"),
    ("resident memory, menu", "menu_rss_mb", "MB", 23.6, "< 24", "menu"),
    ("resident memory, whole session", "peak_mb", "MB", 26.7, "< 27", "round"),
    ("CPU, still menu", "menu_idle_pct", "%", 7.4, "< 1", "menu"),
    ("CPU, paused round", "idle_pct", "%", 8.1, "< 2", "round"),
    ("CPU per animated frame (burst)", "burst_cpu_ms_per_frame", "ms", 1.25, "<= 1.25", "round"),
    ("CPU per animated frame (fall)", "fall_cpu_ms_per_frame", "ms", 1.25, "<= 1.25", "round"),
]


def median(vals):
    vals = sorted(vals)
    return vals[len(vals) // 2]


def aims(display):
    menus, rounds = [], []
    for _ in range(RUNS):
        menus.append(one_run(display, menu=True))
        rounds.append(one_run(display, menu=False))
    print(f"medians of {RUNS} runs, 540x900, software renderer")
    print(f"{'':34s} {'Gemquad':>9s} {'lighter game':>13s} {'aim':>9s}")
    for label, key, unit, peer, aim, run in AIM_ROWS:
        got = median(r[key] for r in (menus if run == "menu" else rounds))
        print(f"{label:34s} {got:7.2f} {unit:2s} {peer:10.2f} {unit:2s} {aim:>6s} {unit}")
    cook_aims()


def cook_aims():
    """The art cook of the build tree the game is in: a clean cook (a fresh output and cache
    folder), and whether a build with nothing changed cooks again."""
    build = os.path.dirname(os.path.abspath(GAME))
    cooker = os.path.join(build, "tools", "artcook", "artcook")
    clips = sorted(os.path.join(HERE, "..", "clips", f) for f in os.listdir(os.path.join(HERE, "..", "clips"))
                   if f.endswith(".svg"))
    if not os.path.exists(cooker) or not clips:
        print("art cook: no cooker in this build tree (configured with GQ_COOK_ART=OFF?)")
        return
    work = tempfile.mkdtemp(prefix="gemquad-cook-")
    try:
        start = time.monotonic()
        subprocess.run([cooker, "--out", os.path.join(work, "assets"), "--scales", "0.5,0.75,1,2",
                        "--cache", os.path.join(work, "cache")] + clips, check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        clean = time.monotonic() - start
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print(f"{'art cook, clean':34s} {clean:7.2f} s  {'':13s} {'< 30':>6s} s")
    # The build tree's own art, built (a first build after a change cooks, as it should), then
    # built again: the second build must not cook.
    target = ["cmake", "--build", build, "--target", "gemquad_assets"]
    subprocess.run(target, capture_output=True, text=True)
    again = "Cooking art" in subprocess.run(target, capture_output=True, text=True).stdout
    print(f"{'art cook again, nothing changed':34s} {'yes' if again else 'no':>7s}    {'':13s} {'no':>6s}")


def main():
    if not shutil.which("Xvfb"):
        sys.exit("Xvfb is needed (Debian package xvfb)")
    display = ":97"
    x = subprocess.Popen(["Xvfb", display, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(0.5)
    try:
        if AIMS:
            aims(display)
            return
        results = [one_run(display) for _ in range(RUNS)]
    finally:
        x.terminate()
    for k in results[0]:
        vals = sorted(r[k] for r in results)
        print(f"{k:24s} min {vals[0]:8.2f}  median {vals[len(vals)//2]:8.2f}  max {vals[-1]:8.2f}")


if __name__ == "__main__":
    main()
