#!/usr/bin/env python3
"""Fails when a file includes a header its folder may not depend on.

Usage: check_layers.py SOURCE_ROOT

Layers of src/, lowest first (a sub-folder is the layer named by its longest matching prefix, so
src/match/online is `match` and src/app/stage is `app`):

    util, engine, ui, render, data, net/wire, net, match/rules, match, match/save,
    economy, platform, app, main

A layer may include its own layer and the layers below it, except the narrow ones:

    util          std only
    engine        util
    net/wire      util     (both ends of the protocol compile it)
    match/rules   util     (the pure board rules; the server links them)

SDL (`<SDL.h>`, `<SDL2/...>`, `<SDL_...>` or a quoted "SDL...") is included only in src/render (and
its tests, tests/render).

server/ may include its own files, util, net/wire, match/rules and the std-only CSV reader
(data/csv_file.h, data/csv_processor.h), nothing else of src/.

Tests, tools and benchmarks are checked against the layer they exercise:

    tests/X/...      (X a layer of src/, e.g. tests/net/wire, tests/app/stage) may include what src/X
                     may include, src/X itself, tests/support, and test helpers of tests/Y where Y
                     is X or a layer src/X may include
    tests/server     what server/ may include, server/ itself, tests/server and tests/support
    tests/support    util and engine (helpers every test may share: temp folders, the server process)
    tools/bot        util, net/wire, match/rules, the CSV reader and its own folder (a protocol client:
                     it talks to the server, it does not link it)
    tools/fit_hard_policy
                     what match/rules may include (it plays the pure rules)
    tools/fuzz, bench/
                     each source is the layer of the highest library its cmake fragment (a `*.cmake`
                     file beside it calling ludo_fuzz/ludo_bench with SOURCES and DEPS) links, and is
                     then checked like a test of that layer; a source no fragment names (the shared
                     fuzz replay driver) may include util only

Every `#include "..."` and `#include <...>` is resolved the way the compiler finds it (a quoted one
first beside the including file, then on the folder's include path); a relative include such as
"../ingame_manager.h" is checked as the real file it names. An include that names none of our files
(std, third-party) is ignored, except SDL.

ALLOWED lists single includes that break a rule on purpose until a larger change removes them, each
with its reason; an entry that no longer matches an include is reported, so the list stays true.

No circle of includes: a module is a header and its source (a.h and a.cpp); module a depends on
module b when a.h or a.cpp includes b.h. A circle of modules (a -> b -> ... -> a) means none of them
can be read, built or tested without the others, so each one is reported, named by the folder that
holds all its modules. KNOWN_CIRCLES lists folders whose circles are older than this rule, each with
the modules still in one; a listed folder that no longer has that circle (or a circle that grew) is
reported, so the list only shrinks.
"""
import os
import re
import sys

LAYERS = ['util', 'engine', 'ui', 'render', 'data', 'net/wire', 'net', 'match/rules', 'match',
          'match/save', 'economy', 'platform', 'app', 'main']
# Layers that may include less than everything below them.
NARROW = {
    'util': set(),
    'engine': {'util'},
    'net/wire': {'util'},
    'match/rules': {'util'},
}
SERVER_MAY_INCLUDE = {'util', 'net/wire', 'match/rules'}
# Single std-only headers of other layers the server may include (its CSV tables).
SERVER_MAY_INCLUDE_FILES = {'data/csv_file.h', 'data/csv_processor.h'}
SUPPORT_MAY_INCLUDE = {'util', 'engine'}
# Libraries named in the DEPS of a fuzz or benchmark fragment, and the layer each belongs to.
LIBRARY_LAYERS = {
    'ludo_util': 'util', 'ludo_engine': 'engine', 'ludo_ui': 'ui', 'ludo_render': 'render',
    'ludo_csv': 'data', 'ludo_data': 'data', 'ludo_wire': 'net/wire', 'ludo_net': 'net',
    'ludo_match_rules': 'match/rules', 'ludo_dice_proof': 'match/rules', 'ludo_match': 'match',
    'ludo_match_save': 'match/save', 'ludo_economy': 'economy', 'ludo_platform': 'platform',
    'ludo_app_base': 'app', 'ludo_app': 'app', 'ludo_app_stage': 'app', 'ludo_server_core': 'server',
}
# (including file, included file as written) -> why it is allowed for now.
ALLOWED = {
    # The friends flows play the other friends with the server tests' protocol client; it belongs in
    # tests/support once the message table generates the senders it wraps.
    ('tests/app/friends_app_fixture.h', 'server/wire_client.h'):
        'the other friends are played by the server tests\' protocol client',
    # The dice record is fetched from the server's HTTP port with the engine's HTTP client, as the
    # game fetches it; tests/support has no HTTP client of its own.
    ('tests/server/dice_record_test.cpp', 'engine/http_client.h'):
        'reads the dice record over HTTP with the client\'s HTTP client',
}

# Folders whose circles of includes are older than the circle rule -> the modules in each circle.
# Break them one by one and drop the entry; a new circle anywhere, or one of these growing, is reported.
KNOWN_CIRCLES = {
    'src/util': [{'debug_util', 'string_util'}],
    'src/engine': [{'component', 'game_object', 'input', 'input_queue', 'routine', 'routine_scheduler', 'time',
                    'world'}],
    'src/data': [{'localize_manager', 'platform_manager'}, {'option_manager', 'sound_manager'}],
    'src/net': [{'channel_sender', 'net_reconnect', 'network_handler'}],
    'src/platform': [{'sign_in_services', 'social_network'}],
    'src/app/stage': [{'ingame_ui_handler', 'marker_presenter', 'online_stage_builder', 'save_game_popup',
                       'scene_stage', 'stage_builder'}],
    'src/app': [{'economy/economy_popups', 'economy/economy_shell', 'economy/equip_popups',
                 'friend_game/friend_game_popups', 'friend_game/room_channel_move', 'friends/achievements_popup',
                 'friends/friend_manager', 'friends/friends_popup', 'friends/friends_wiring',
                 'friends/invite_request_com', 'lobby/scene_lobby', 'lobby/ui_scene_lobby',
                 'matchmaking/matchmaking_popups', 'matchmaking/room_shell', 'options/option_popups',
                 'popup/popup_catalog', 'popup/popup_families', 'popup/popup_root', 'profile/profile_popups',
                 'scene/login_network', 'scene/login_states', 'scene/scene_login', 'scene/ui_scene_login',
                 'shell/connection_keeper'}],
    'server': [{'friends/friend_rooms', 'rooms/room', 'rooms/room_service', 'session/session'}],
    'server/channel': [{'channel_server', 'connection'}],
}

INCLUDE = re.compile(r'\s*#\s*include\s*([<"])([^">]+)[">]')
SDL = re.compile(r'^SDL(2/|[_.]|$)')
FRAGMENT_CALL = re.compile(r'ludo_(?:fuzz|bench)\s*\(([^)]*)\)', re.S)
SOURCES = ('.h', '.hpp', '.cpp', '.cc')


def layer_of(path):
    """The longest layer name that prefixes a path under src/, or None."""
    best = None
    for name in LAYERS:
        if (path == name or path.startswith(name + '/')) and (best is None or len(name) > len(best)):
            best = name
    return best


def allowed_layers(layer):
    """The layers a file of `layer` may include, its own among them."""
    if layer == 'server':
        return set(SERVER_MAY_INCLUDE) | {'server'}
    if layer == 'bot':
        return set(SERVER_MAY_INCLUDE)
    if layer == 'support':
        return set(SUPPORT_MAY_INCLUDE) | {'support'}
    lower = NARROW.get(layer)
    if lower is None:
        lower = set(LAYERS[:LAYERS.index(layer)])
    return set(lower) | {layer}


def fragment_layers(root, folder):
    """Source file name -> layer, from the ludo_fuzz/ludo_bench fragments of one folder."""
    result = {}
    faults = []
    path = os.path.join(root, folder)
    if not os.path.isdir(path):
        return result, faults
    for name in sorted(os.listdir(path)):
        if not name.endswith('.cmake'):
            continue
        with open(os.path.join(path, name), encoding='utf-8', errors='replace') as f:
            text = re.sub(r'#[^\n]*', '', f.read())
        for call in FRAGMENT_CALL.finditer(text):
            words = call.group(1).split()
            sources, deps, mode = [], [], None
            for word in words[1:]:
                if word in ('SOURCES', 'DEPS'):
                    mode = word
                elif mode == 'SOURCES':
                    sources.append(os.path.basename(word))
                elif mode == 'DEPS':
                    deps.append(word)
            layers = []
            for dep in deps:
                if dep in LIBRARY_LAYERS:
                    layers.append(LIBRARY_LAYERS[dep])
                elif dep.startswith('ludo_'):
                    faults.append(f'{folder}/{name}: library {dep} has no layer in LIBRARY_LAYERS')
            if 'server' in layers:
                layer = 'server'
            else:
                layer = max(layers, key=LAYERS.index) if layers else 'util'
            for source in sources:
                result[source] = layer
    return result, faults


def classify(root, path):
    """(layer, include path) of a file of ours, by where it lives; layer None when unchecked."""
    rel = os.path.relpath(path, root).replace(os.sep, '/')
    top, _, rest = rel.partition('/')
    src, server, tests = (os.path.join(root, p) for p in ('src', 'server', 'tests'))
    if top == 'src':
        return layer_of(rest), [src]
    if top == 'server':
        return 'server', [server, src]
    if top == 'tests':
        if rest.startswith('support/'):
            return 'support', [src, tests]
        if rest.startswith('server/'):
            return 'server', [src, tests, server]
        return layer_of(rest), [src, tests]
    if top == 'tools' and rest.startswith('bot/'):
        return 'bot', [src, os.path.join(root, 'tools', 'bot')]
    if top == 'tools' and rest.startswith('fit_hard_policy/'):
        return 'match/rules', [src, os.path.join(root, 'tools', 'fit_hard_policy')]
    return None, [src]


def resolve(root, including, quoted, target, search):
    """The real path an include names, or None when it is none of our files."""
    candidates = []
    if quoted:
        candidates.append(os.path.join(os.path.dirname(including), target))
    candidates += [os.path.join(base, target) for base in search]
    for candidate in candidates:
        if os.path.isfile(candidate):
            return os.path.normpath(candidate)
    if quoted and target.startswith('.'):
        # A relative include of a file that is gone still names a folder: check it as that path.
        return os.path.normpath(candidates[0])
    if quoted and layer_of(target) is not None:
        # Not found at all (a file being written, a planted include): read it as a src/ path.
        return os.path.normpath(os.path.join(root, 'src', target))
    return None


def target_layer(root, target_path):
    """(layer, is a test helper) of an included file of ours, or (None, False)."""
    rel = os.path.relpath(target_path, root).replace(os.sep, '/')
    top, _, rest = rel.partition('/')
    if top == 'src':
        return layer_of(rest), False
    if top == 'server':
        return 'server', False
    if top == 'tests':
        if rest.startswith('support/'):
            return 'support', False
        if rest.startswith('server/'):
            return 'server', True
        return layer_of(rest), True
    if top == 'tools' and rest.startswith('bot/'):
        return 'bot', False
    return None, False


def includes(path):
    with open(path, encoding='utf-8', errors='replace') as f:
        for number, line in enumerate(f, 1):
            m = INCLUDE.match(line)
            if m:
                yield number, m.group(1) == '"', m.group(2)


def is_allowed(layer, may, is_test, other, helper, src_rel):
    """Whether a file of `layer` may include a file of `other` (`src_rel`: its path under src/)."""
    if helper and not is_test:
        return False  # test helpers serve tests only
    if other in ('server', 'bot'):
        return other == layer  # the server's files serve the server and its tests; the bot's the bot
    if layer in ('server', 'bot') and src_rel in SERVER_MAY_INCLUDE_FILES:
        return True
    return other in may


def module_of(rel):
    """The module a file belongs to: its path without the extension (a.h and a.cpp are module a)."""
    return os.path.splitext(rel)[0]


def check_file(root, path, layer, search, is_test, faults, used, edges):
    rel = os.path.relpath(path, root).replace(os.sep, '/')
    edges.setdefault(module_of(rel), {})
    may = allowed_layers(layer)
    if is_test:
        may = may | {'support'}
    sdl_ok = layer == 'render'
    for number, quoted, target in includes(path):
        where = f'{rel}:{number}: {layer} includes'
        if SDL.match(target):
            if not sdl_ok:
                if (rel, target) in ALLOWED:
                    used.add((rel, target))
                else:
                    faults.append(f'{where} SDL ("{target}"); only src/render includes SDL')
            continue
        resolved = resolve(root, path, quoted, target, search)
        if resolved is None:
            continue
        if os.path.isfile(resolved):
            target_module = module_of(os.path.relpath(resolved, root).replace(os.sep, '/'))
            if target_module != module_of(rel):
                edges[module_of(rel)].setdefault(target_module, f'{rel}:{number}')
        other, helper = target_layer(root, resolved)
        if other is None:
            continue
        src_rel = os.path.relpath(resolved, os.path.join(root, 'src')).replace(os.sep, '/')
        if is_allowed(layer, may, is_test, other, helper, src_rel):
            continue
        if (rel, target) in ALLOWED:
            used.add((rel, target))
            continue
        shown = os.path.relpath(resolved, root).replace(os.sep, '/')
        kind = 'test helper of ' if helper else ''
        faults.append(f'{where} {kind}{other} ("{target}" = {shown})')


def strong_components(edges):
    """The circles of a module graph: its strongly connected components of two or more modules."""
    index, low, stack, on_stack, found = {}, {}, [], set(), []
    counter = [0]

    def visit(start):
        # Tarjan's algorithm, iterative (a deep include chain must not exhaust Python's stack).
        work = [(start, iter(sorted(edges.get(start, {}))))]
        index[start] = low[start] = counter[0]
        counter[0] += 1
        stack.append(start)
        on_stack.add(start)
        while work:
            node, children = work[-1]
            child = next((c for c in children if c in edges), None)
            if child is not None:
                if child not in index:
                    index[child] = low[child] = counter[0]
                    counter[0] += 1
                    stack.append(child)
                    on_stack.add(child)
                    work.append((child, iter(sorted(edges.get(child, {})))))
                elif child in on_stack:
                    low[node] = min(low[node], index[child])
                continue
            work.pop()
            if work:
                low[work[-1][0]] = min(low[work[-1][0]], low[node])
            if low[node] == index[node]:
                component = []
                while True:
                    member = stack.pop()
                    on_stack.discard(member)
                    component.append(member)
                    if member == node:
                        break
                if len(component) > 1:
                    found.append(sorted(component))

    for node in sorted(edges):
        if node not in index:
            visit(node)
    return found


def one_circle(edges, component):
    """A shortest way round a component from its first module: [(module, where it includes the next)]."""
    members = set(component)
    start = component[0]
    came = {start: None}
    queue = [start]
    for node in queue:
        for child in sorted(edges.get(node, {})):
            if child == start:
                path = [node]
                while came[path[-1]] is not None:
                    path.append(came[path[-1]])
                path.reverse()
                return [(m, edges[m][(path + [start])[i + 1]]) for i, m in enumerate(path)]
            if child in members and child not in came:
                came[child] = node
                queue.append(child)
    return []


def check_circles(edges, known, faults):
    """Reports every circle of modules that `known` does not list, and listed circles that are gone."""
    seen = set()
    for component in strong_components(edges):
        folder = os.path.commonpath([os.path.dirname(m) for m in component]).replace(os.sep, '/')
        names = frozenset(m[len(folder) + 1:] for m in component)
        if names in [frozenset(circle) for circle in known.get(folder, [])]:
            seen.add((folder, names))
            continue
        way = one_circle(edges, component)
        shown = ' -> '.join([m for m, _ in way] + [component[0]])
        where = ', '.join(at for _, at in way)
        faults.append(f'{folder}: circle of includes among {len(component)} modules ({", ".join(sorted(names))}): '
                      f'{shown} (at {where})')
    for folder, circles in sorted(known.items()):
        for circle in circles:
            if (folder, frozenset(circle)) not in seen:
                faults.append(f'{folder}: the known circle of {", ".join(sorted(circle))} is gone or has changed; '
                              f'update KNOWN_CIRCLES')


def main(root):
    root = os.path.abspath(root)
    faults = []
    used = set()
    edges = {}
    fragments = {}
    for folder in ('tools/fuzz', 'bench'):
        layers, fragment_faults = fragment_layers(root, folder)
        fragments[folder] = layers
        faults += fragment_faults
    for top in ('src', 'server', 'tests', 'tools', 'bench'):
        for folder, dirs, files in os.walk(os.path.join(root, top)):
            dirs.sort()
            for name in sorted(files):
                if not name.endswith(SOURCES):
                    continue
                path = os.path.join(folder, name)
                rel = os.path.relpath(path, root).replace(os.sep, '/')
                layer, search = classify(root, path)
                is_test = top == 'tests' and layer != 'support'
                for tool_folder, layers in fragments.items():
                    if rel.startswith(tool_folder + '/'):
                        layer = layers.get(name, 'util')
                        is_test = True
                        search = [os.path.join(root, 'src')]
                        if layer == 'server':
                            search.append(os.path.join(root, 'server'))
                if layer is None:
                    if top in ('src', 'tests'):
                        faults.append(f'{rel}: in no layer; add its folder to LAYERS')
                    continue
                check_file(root, path, layer, search, is_test, faults, used, edges)
    check_circles(edges, KNOWN_CIRCLES, faults)
    for entry in sorted(set(ALLOWED) - used):
        faults.append(f'{entry[0]}: allowed include "{entry[1]}" is gone; drop it from ALLOWED')
    for fault in faults:
        print(fault)
    print(f'{len(faults)} include(s) outside their layer or in a circle')
    return 1 if faults else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else '.'))
