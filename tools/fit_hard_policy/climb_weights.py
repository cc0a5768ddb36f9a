#!/usr/bin/env python3
"""Climbs the weights of Hard's playout policy for its own first places against Normal.

    tools/fit_hard_policy/climb_weights.py PLAYERS [--matches N] [--seed S] [--threads T]
        [--start a,b,...] [--steps 1,0.5,0.25]

Coordinate steps: each weight in turn is moved up and down by the step; a move is kept when the
policy, playing one seat (rotated) against Normal in the same matches, gains more than 0.08 points
of first places (`fit_hard_policy play`). Then the next smaller step. Prints every kept move and
the final weights (the tables of src/match/rules/hard_policy.cpp came from PLAYERS 2 from zero, and
PLAYERS 4 from the two-player table, 300,000 matches each try).
"""
import argparse
import re
import subprocess

FEATURES = 17

parser = argparse.ArgumentParser()
parser.add_argument('players', type=int)
parser.add_argument('--matches', type=int, default=300000)
parser.add_argument('--seed', default='11')
parser.add_argument('--threads', default='4')
parser.add_argument('--start', default=','.join(['0'] * FEATURES))
parser.add_argument('--steps', default='1,0.5,0.25')
parser.add_argument('--tool', default='build/release/tools/fit_hard_policy/fit_hard_policy')
args = parser.parse_args()


def first_places(weights):
    out = subprocess.run([args.tool, 'play', '--players', str(args.players), '--matches', str(args.matches),
                          '--threads', args.threads, '--seed', args.seed,
                          '--weights', ','.join('%.3f' % x for x in weights)],
                         capture_output=True, text=True, check=True).stdout
    return float(re.search(r'= ([\d.]+)%', out).group(1))


weights = [float(x) for x in args.start.split(',')]
best = first_places(weights)
print('start', best, flush=True)
for step in (float(x) for x in args.steps.split(',')):
    improved = True
    while improved:
        improved = False
        for i in range(FEATURES):
            for sign in (+1, -1):
                trial = list(weights)
                trial[i] += sign * step
                score = first_places(trial)
                if score > best + 0.08:
                    best, weights, improved = score, trial, True
                    print('step', step, 'feature', i, '->', round(weights[i], 3), 'first places', best, flush=True)
                    break
print('final', best, ','.join('%.3f' % x for x in weights), flush=True)
