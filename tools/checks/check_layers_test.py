#!/usr/bin/env python3
"""Table test of check_layers.py: a small clean tree passes, and each planted include is reported.

Usage: check_layers_test.py (exits 1 and names the failing cases when any fails)
"""
import contextlib
import io
import os
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_layers  # noqa: E402

# A tree whose every include is allowed; it exercises each permission the check grants.
CLEAN = {
    'src/util/format.h': '#include <string>\n',
    'src/engine/routine.h': '#include "util/format.h"\n',
    'src/ui/label.h': '#include "engine/routine.h"\n#include "util/format.h"\n',
    'src/render/window.cpp': '#include <SDL.h>\n#include <SDL2/SDL_ttf.h>\n#include "ui/label.h"\n',
    'src/data/csv_file.h': '#include <vector>\n',
    'src/data/csv_processor.h': '#include "data/csv_file.h"\n',
    'src/data/config_manager.h': '#include "engine/routine.h"\n',
    'src/net/wire/messages.h': '#include "util/format.h"\n',
    'src/net/channel_sender.h': '#include "net/wire/messages.h"\n#include "data/config_manager.h"\n',
    'src/match/rules/board_rules.h': '#include "util/format.h"\n#include "board_topology.h"\n',
    'src/match/rules/board_topology.h': '#include <array>\n',
    'src/match/ingame_manager.h': '#include "match/rules/board_rules.h"\n#include "net/channel_sender.h"\n',
    'src/match/online/driver.h': '#include <vector>\n',
    'src/match/online/driver.cpp': '#include "../ingame_manager.h"\n#include "driver.h"\n#include "driver_clock.h"\n',
    'src/match/online/driver_clock.h': '#include <vector>\n',
    'src/match/save/saved_match.h': '#include "match/ingame_manager.h"\n',
    'src/economy/rev.h': '#include "data/config_manager.h"\n',
    'src/platform/ad_manager.h': '#include "economy/rev.h"\n',
    'src/app/view/app_view.h': '#include "platform/ad_manager.h"\n#include "match/save/saved_match.h"\n',
    'src/main/main.cpp': '#include "app/view/app_view.h"\n',
    'server/economy/rev.h': '#include "util/format.h"\n',
    'server/session/session.h': ('#include "economy/rev.h"\n#include "net/wire/messages.h"\n'
                                 '#include "match/rules/board_rules.h"\n#include "data/csv_processor.h"\n'),
    'tests/support/temp_dir.h': '#include "engine/routine.h"\n',
    'tests/util/format_test.cpp': '#include "util/format.h"\n#include "support/temp_dir.h"\n',
    'tests/render/window_test.cpp': '#include <SDL.h>\n#include "render/window.cpp"\n',
    'tests/economy/economy_fixture.h': '#include "economy/rev.h"\n',
    'tests/app/economy/flow_test.cpp': ('#include "app/view/app_view.h"\n#include "economy/economy_fixture.h"\n'
                                        '#include "flow_helper.h"\n'),
    'tests/app/economy/flow_helper.h': '#include "economy/rev.h"\n',
    'tests/server/wire_client.h': '#include "net/wire/messages.h"\n',
    'tests/server/session_test.cpp': ('#include "server/wire_client.h"\n#include "session/session.h"\n'
                                      '#include "support/temp_dir.h"\n'),
    'tools/bot/bot_client.h': '#include "net/wire/messages.h"\n#include "match/rules/board_rules.h"\n',
    'tools/bot/bot_main.cpp': '#include "bot_client.h"\n',
    'tools/fuzz/csv.cmake': 'ludo_fuzz(csv SOURCES ${CMAKE_CURRENT_LIST_DIR}/csv_fuzz.cpp DEPS ludo_data)\n',
    'tools/fuzz/csv_fuzz.cpp': '#include "data/csv_processor.h"\n',
    'tools/fuzz/session.cmake': ('# A server session.\nludo_fuzz(session\n  SOURCES ${CMAKE_CURRENT_LIST_DIR}/'
                                 'session_fuzz.cpp\n  DEPS ludo_server_core)\n'),
    'tools/fuzz/session_fuzz.cpp': '#include "session/session.h"\n#include "net/wire/messages.h"\n',
    'tools/fuzz/replay_main.cpp': '#include <vector>\n',
    'bench/screen.cmake': 'ludo_bench(bench_screen SOURCES ${CMAKE_CURRENT_LIST_DIR}/screen_bench.cpp '
                          'DEPS ludo_app_stage ludo_ui)\n',
    'bench/screen_bench.cpp': '#include "app/view/app_view.h"\n',
    'bench/wire.cmake': 'ludo_bench(bench_wire SOURCES ${CMAKE_CURRENT_LIST_DIR}/wire_bench.cpp DEPS ludo_wire)\n',
    'bench/wire_bench.cpp': '#include "net/wire/messages.h"\n',
}

# (what it breaks, file planted, its text, what the report must contain)
PLANTED = [
    ('util includes a layer above it', 'src/util/bad.h', '#include "engine/routine.h"\n', 'util includes engine'),
    ('engine includes data', 'src/engine/bad.h', '#include "data/config_manager.h"\n', 'engine includes data'),
    ('a lower layer includes a higher one', 'src/data/bad.h', '#include "net/channel_sender.h"\n',
     'data includes net'),
    ('match/rules includes engine', 'src/match/rules/bad.h', '#include "engine/routine.h"\n',
     'match/rules includes engine'),
    ('match/rules includes net', 'src/match/rules/bad.h', '#include "net/wire/messages.h"\n',
     'match/rules includes net/wire'),
    ('match/rules includes data', 'src/match/rules/bad.h', '#include "data/csv_file.h"\n',
     'match/rules includes data'),
    ('net/wire includes data', 'src/net/wire/bad.h', '#include "data/config_manager.h"\n',
     'net/wire includes data'),
    ('a relative include climbs a layer', 'src/match/rules/bad.h', '#include "../ingame_manager.h"\n',
     'match/rules includes match ("../ingame_manager.h" = src/match/ingame_manager.h)'),
    ('a relative include of a missing file', 'src/net/wire/bad.h', '#include "../../app/gone.h"\n',
     'net/wire includes app'),
    ('SDL.h outside render', 'src/ui/bad.h', '#include <SDL.h>\n', 'ui includes SDL'),
    ('SDL2/ outside render', 'src/engine/bad.cpp', '#include <SDL2/SDL_mixer.h>\n', 'engine includes SDL'),
    ('quoted SDL outside render', 'src/app/bad.cpp', '#include "SDL_ttf.h"\n', 'app includes SDL'),
    ('SDL in a test of another layer', 'tests/app/bad_test.cpp', '#include <SDL.h>\n', 'app includes SDL'),
    ('server includes engine', 'server/session/bad.h', '#include "engine/routine.h"\n', 'server includes engine'),
    ('server includes data beyond the CSV reader', 'server/session/bad.h', '#include "data/config_manager.h"\n',
     'server includes data'),
    ('a test includes a layer above its own', 'tests/util/bad_test.cpp', '#include "engine/routine.h"\n',
     'util includes engine'),
    ('a test of net/wire includes net', 'tests/net/wire/bad_test.cpp', '#include "net/channel_sender.h"\n',
     'net/wire includes net'),
    ('a test uses a helper of a higher layer\'s tests', 'tests/economy/bad_test.cpp',
     '#include "app/economy/flow_helper.h"\n', 'economy includes test helper of app'),
    ('a server test includes the client', 'tests/server/bad_test.cpp', '#include "app/view/app_view.h"\n',
     'server includes app'),
    ('a client test includes a server test helper', 'tests/app/bad_test.cpp', '#include "server/wire_client.h"\n',
     'app includes test helper of server'),
    ('the source tree includes a test helper', 'src/app/bad.cpp', '#include "../../tests/support/temp_dir.h"\n',
     'app includes support'),
    ('the test support includes a layer above engine', 'tests/support/bad.h', '#include "data/csv_file.h"\n',
     'support includes data'),
    ('the bot includes engine', 'tools/bot/bad.h', '#include "engine/routine.h"\n', 'bot includes engine'),
    ('a fuzz target includes above the library it links', 'tools/fuzz/csv_fuzz.cpp',
     '#include "match/ingame_manager.h"\n', 'data includes match'),
    ('a benchmark includes above the library it links', 'bench/wire_bench.cpp', '#include "net/channel_sender.h"\n',
     'net/wire includes net'),
    ('a fragment links a library of no layer', 'bench/odd.cmake',
     'ludo_bench(bench_odd SOURCES odd.cpp DEPS ludo_mystery)\n', 'ludo_mystery has no layer'),
    ('a file outside every layer', 'src/gadgets/thing.h', '#include <vector>\n', 'in no layer'),
    ('a circle of two modules of one folder', 'src/match/rules/board_topology.cpp',
     '#include "match/rules/board_rules.h"\n',
     'src/match/rules: circle of includes among 2 modules (board_rules, board_topology)'),
    ('a circle through a sub-folder', 'src/match/online/driver_clock.cpp', '#include "driver.h"\n',
     'src/match/online: circle of includes among 2 modules (driver, driver_clock)'),
    ('a circle of a header and a source in two folders', 'src/match/ingame_manager.cpp',
     '#include "match/ingame_manager.h"\n#include "online/driver.h"\n',
     'src/match: circle of includes among 2 modules (ingame_manager, online/driver)'),
    ('a circle in the server', 'server/economy/rev.cpp', '#include "session/session.h"\n',
     'server: circle of includes among 2 modules (economy/rev, session/session)'),
]


def write_tree(root, files):
    for rel, text in files.items():
        path = os.path.join(root, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, 'w', encoding='utf-8') as f:
            f.write(text)


def run_check(files, allowed=None, known_circles=None):
    with tempfile.TemporaryDirectory() as root:
        write_tree(root, files)
        saved = check_layers.ALLOWED, check_layers.KNOWN_CIRCLES
        check_layers.ALLOWED = allowed or {}
        check_layers.KNOWN_CIRCLES = known_circles or {}
        out = io.StringIO()
        try:
            with contextlib.redirect_stdout(out):
                code = check_layers.main(root)
        finally:
            check_layers.ALLOWED, check_layers.KNOWN_CIRCLES = saved
        return code, out.getvalue()


def main():
    failures = []
    code, out = run_check(CLEAN)
    if code != 0:
        failures.append(f'clean tree: exit {code}\n{out}')
    for what, rel, text, expected in PLANTED:
        files = dict(CLEAN)
        files[rel] = text
        code, out = run_check(files)
        if code != 1 or f'{rel}' not in out or expected not in out:
            failures.append(f'{what}: exit {code}, expected "{expected}" for {rel}\n{out}')
    # An allowed include is not reported; an allowed include that is gone is.
    planted = dict(CLEAN)
    planted['src/util/bad.h'] = '#include "engine/routine.h"\n'
    code, out = run_check(planted, {('src/util/bad.h', 'engine/routine.h'): 'kept for now'})
    if code != 0:
        failures.append(f'an allowed include: exit {code}\n{out}')
    code, out = run_check(CLEAN, {('src/util/bad.h', 'engine/routine.h'): 'kept for now'})
    if code != 1 or 'is gone' not in out:
        failures.append(f'a stale allowed include: exit {code}\n{out}')
    # A known circle is not reported; a known circle that is gone, or that grew, is.
    planted = dict(CLEAN)
    planted['src/match/rules/board_topology.cpp'] = '#include "match/rules/board_rules.h"\n'
    known = {'src/match/rules': [{'board_rules', 'board_topology'}]}
    code, out = run_check(planted, known_circles=known)
    if code != 0:
        failures.append(f'a known circle: exit {code}\n{out}')
    code, out = run_check(CLEAN, known_circles=known)
    if code != 1 or 'known circle of board_rules, board_topology is gone' not in out:
        failures.append(f'a known circle that is gone: exit {code}\n{out}')
    planted['src/match/rules/board_rules.cpp'] = '#include "match/rules/odd.h"\n'
    planted['src/match/rules/odd.cpp'] = '#include "match/rules/board_topology.h"\n'
    planted['src/match/rules/odd.h'] = '#include <vector>\n'
    code, out = run_check(planted, known_circles=known)
    if code != 1 or 'among 3 modules (board_rules, board_topology, odd)' not in out or 'is gone' not in out:
        failures.append(f'a known circle that grew: exit {code}\n{out}')
    cases = len(PLANTED) + 6
    for failure in failures:
        print('FAIL', failure)
    print(f'{cases - len(failures)} of {cases} cases pass')
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
