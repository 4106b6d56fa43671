#!/usr/bin/env python3
# Writes the level records and the solution sketches from the designs in levels.py.
#   make_levels.py levels.py LevelsData.json sketches.json
# Each level() call in levels.py is one level: its record (balls and obstacles), the
# strokes of its solution as world-space polylines, and its design note (the idea and the
# intended solution in words). The note goes into the sketches, where the pipeline's check
# reads it; `straight=True` says that a straight line across the screen is the intended
# solution, which only the first three levels may say.
import json, math, sys

def q(deg):
    h = math.radians(deg) / 2
    return {"x": 0.0, "y": 0.0, "z": round(math.sin(h), 6), "w": round(math.cos(h), 6)}

def v(x, y):
    return {"x": x, "y": y}

def ob(id, x, y, deg=0, sx=1, sy=1, rd=0, speed=0):
    return {"id": id, "position": v(x, y), "rotation": q(deg), "scale": v(sx, sy),
            "rotateDirection": rd, "rotatingSpeed": speed}

# Sizes of the box-shaped templates, for placing strokes on them.
SIZES = {"PlatformShort": (1.5, 0.3), "PlatformLong": (3.0, 0.3), "Pillar": (0.3, 2.0), "Block": (1.0, 1.0),
         "Conveyor": (3.0, 0.3), "PlatformMovingSlow": (1.5, 0.3), "PlatformMovingFast": (1.5, 0.3),
         "PlatformLift": (1.5, 0.3), "Spikes": (1.5, 0.26), "Switch": (0.8, 0.4)}

def _box(o):
    w, h = SIZES[o["id"]]
    r = o["rotation"]
    deg = math.degrees(2 * math.atan2(r["z"], r["w"]))
    return o["position"]["x"], o["position"]["y"], w * abs(o["scale"]["x"]) / 2, h * abs(o["scale"]["y"]) / 2, deg

def top(o, x, gap=0.1):
    """Height at x just above the top face of box-shaped obstacle o (a stroke's centre line
    there clears it by `gap`)."""
    cx, cy, hw, hh, deg = _box(o)
    t = math.radians(deg)
    return round(cy + (x - cx) * math.tan(t) + hh / math.cos(t) + gap, 3)

def ends(o):
    """The x of the left and right ends of box-shaped obstacle o."""
    cx, cy, hw, hh, deg = _box(o)
    t = math.radians(deg)
    return round(cx - hw * math.cos(t), 3), round(cx + hw * math.cos(t), 3)

def stroke(*points, wait=20, step=0.12):
    return {"points": [list(p) for p in points], "wait": wait, "step": step}

levels = []
sketches = []

def level(n, pink, blue, obstacles, strokes, idea, solution, straight=False, tail=60):
    if n != len(levels) + 1:
        sys.exit(f"level {n} comes after level {len(levels)}: levels are numbered in order from 1")
    levels.append({"levelNumber": n, "pinkBallPosition": v(*pink), "blueBallPosition": v(*blue),
                   "hintData": {"position": v(0, 0), "rotation": q(0), "scale": v(1, 1)},
                   "listObstacleData": obstacles})
    sketches.append({"level": n, "idea": idea, "solution": solution, "straightLine": straight, "tail": tail,
                     "strokes": [{"wait": s.get("wait", 20), "step": s.get("step", 0.12), "points": s["points"]}
                                 for s in strokes]})

exec(open(sys.argv[1]).read())

# ';' separates the records in the levels text, so an id holding one would cut its record.
for l in levels:
    for o in l["listObstacleData"]:
        if ";" in o["id"]:
            sys.exit(f"level {l['levelNumber']}: the obstacle id {o['id']!r} holds ';', which separates the records")

# Keep the hint placements already in the file (the editor's Hint button centres a hint on
# its solution; nimbrel --bake draws the picture to fit wherever it is).
try:
    old = {}
    for piece in open(sys.argv[2]).read().split(";"):
        if piece.strip():
            r = json.loads(piece)
            old[r["levelNumber"]] = r["hintData"]
    for l in levels:
        if l["levelNumber"] in old:
            l["hintData"] = old[l["levelNumber"]]
except (OSError, ValueError, KeyError):
    pass

open(sys.argv[2], "w").write(";\n".join(json.dumps(l, separators=(",", ":")) for l in levels))
with open(sys.argv[3], "w") as f:
    f.write("[\n" + ",\n".join(json.dumps(s, separators=(",", ":")) for s in sketches) + "\n]\n")
