# 1: a bridge over the gap between two slopes, resting on the pillar between them.
level(1, (-2.2, 0.4), (2.2, 0.4),
      [ob("PlatformShort", -1.75, -0.3, -12), ob("PlatformShort", 1.75, -0.3, 12), ob("Pillar", 0, -1.35)],
      [{"points": [[-1.15, -0.1], [1.15, -0.1]]}])
# 2: catch both balls in a V resting on two pillars, above spikes.
level(2, (-2.2, 2.5), (2.2, 2.5),
      [ob("Pillar", -1.3, -3.0), ob("Pillar", 1.3, -3.0), ob("Spikes", -1.5, -4.7, 0, 2, 1), ob("Spikes", 1.5, -4.7, 0, 2, 1)],
      [{"points": [[-2.6, -0.6], [0.0, -1.7], [2.6, -0.6]]}])
# 3: a wedge under the pink ball turns a flat floor into a slope down to the blue one.
level(3, (-1.2, 1.0), (1.1, -3.0),
      [ob("PlatformLong", 0, -3.5), ob("Block", 2.0, -3.0, 0, 1, 1)],
      [{"points": [[-1.45, -1.8], [0.35, -2.9], [-1.45, -2.9], [-1.45, -1.95]]}])
# 4: a wall at the foot of the slope stops both balls before the lava.
level(4, (-1.9, 0.9), (-0.6, 2.4),
      [ob("PlatformLong", -0.7, 0.0, -10), ob("Lava", 1.6, -4.6, 0, 1, 1), ob("Ramp", -2.0, -3.5),
       ob("Box", -1.6, -2.85, 26.6)],
      [{"points": [[0.6, 0.7], [0.6, 0.08], [-0.2, 0.2]]}])
# 5: bridge the valley over the spiked ball.
level(5, (-1.85, 1.2), (1.85, 1.2),
      [ob("PlatformShort", -1.45, -0.2, -25), ob("PlatformShort", 1.45, -0.2, 25), ob("SpikeBall", 0, -0.65),
       ob("Bumper", 0, -2.5)],
      [{"points": [[-1.3, 0.35], [1.3, 0.35]]}])
# 6: the wheel rolls down and pushes the pink ball off the ledge; catch it with a slide.
level(6, (-0.5, -0.6), (2.2, -2.1),
      [ob("PlatformLong", -1.35, -1.05), ob("PlatformShort", 2.05, -2.6), ob("Ramp", -2.0, -0.4, 0, -1, 1),
       ob("Wheel", -2.27, 0.2), ob("Pillar", 0.9, -3.2), ob("Spikes", 0.9, -2.07, 0, 0.25, 1), ob("Spikes", 0, -4.7, 0, 4, 1)],
      [{"points": [[0.3, -1.6], [1.85, -2.1]]}])
# 7: the belt carries the pink ball to the edge; bridge it over to the blue one.
level(7, (-2.2, -0.05), (2.1, -0.3),
      [ob("Conveyor", -1.3, -0.5, 0, 1, 1, 0, 60), ob("Pillar", 0.4, -1.6), ob("PlatformShort", 2.05, -0.75),
       ob("Lava", 0.8, -4.6, 0, 1.5, 1)],
      [{"points": [[0.28, -0.5], [1.6, -0.5]]}])
# 8: a wedge starts the pink ball rolling; it presses the switch and the wire over the blue
# ball goes.
level(8, (-2.3, 1.2), (1.9, -3.0),
      [ob("PlatformShort", -2.05, -0.3), ob("PlatformLong", 0.2, -1.0, -8), ob("Switch", 0.5, -0.69, -8),
       ob("PlatformShort", 2.0, -3.5), ob("Wire", 2.0, -2.3), ob("Pillar", 2.65, -2.0), ob("Spikes", -1.0, -4.7, 0, 2, 1)],
      [{"points": [[-2.7, 0.45], [-1.4, -0.05], [-2.7, -0.05], [-2.7, 0.38]]}])
# 9: a V on two blocks keeps both balls out of the lava.
level(9, (-2.0, 3.0), (1.6, 3.5),
      [ob("Block", -1.5, -2.2), ob("Block", 1.5, -2.2), ob("Lava", -1.0, -4.6), ob("Lava", 1.0, -4.6)],
      [{"points": [[-2.7, -0.8], [0.0, -1.55], [2.7, -0.8]]}])
# 10: two bumpers send the balls apart; a bowl brings them back together over the spiked ball.
level(10, (-1.2, 3.5), (1.2, 3.5),
      [ob("Bumper", -0.9, 1.6), ob("Bumper", 0.9, 1.6), ob("SpikeBall", 0, -3.2), ob("Spikes", 0, -4.7, 0, 4, 1),
       ob("Pillar", -2.2, -2.0), ob("Pillar", 2.2, -2.0)],
      [{"points": [[-2.7, -0.3], [-1.2, -0.95], [0.0, -1.1], [1.2, -0.95], [2.7, -0.3]]}])
# 11: the belt runs left this time; bridge the far end over to the blue ball.
level(11, (2.2, -0.05), (-2.1, -0.3),
      [ob("Conveyor", 1.3, -0.5, 0, 1, 1, 1, 60), ob("Pillar", -0.4, -1.6), ob("PlatformShort", -2.05, -0.75),
       ob("Lava", -0.8, -4.6, 0, 1.5, 1), ob("Bumper", 1.6, 2.2)],
      [{"points": [[-0.28, -0.5], [-1.6, -0.5]]}])
# 12: bridge the gap; the pink ball clears the live wire on its way down by pressing the switch.
level(12, (-1.85, 0.9), (2.2, 0.4),
      [ob("PlatformShort", -1.75, -0.3, -12), ob("PlatformShort", 1.75, -0.3, 12), ob("Pillar", 0, -1.35),
       ob("Switch", -1.78, 0.06, -12), ob("Wire", 0, 1.15, 90), ob("Lava", 0, -4.6, 0, 2, 1)],
      [{"points": [[-1.15, -0.1], [1.15, -0.1]]}])
