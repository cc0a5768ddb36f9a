#!/usr/bin/env python3
"""The content server's answer time while slow clients trickle their request heads.

Usage: bench/http_slow_clients.py SERVER_BINARY [TRICKLERS] [REQUESTS]

Starts ludo-server on free ports, measures REQUESTS sequential GETs of the configuration file alone,
then again while TRICKLERS connections (default 100) each send one more header byte every 0.5 s, and
prints the percentiles of both. It also counts how many tricklers the server dropped at its head
deadline (--http-head-seconds, 10 s by default; the run lasts long enough to see it).
"""
import os
import re
import socket
import statistics
import subprocess
import sys
import tempfile
import threading
import time


def start_server(binary, workdir):
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    proc = subprocess.Popen(
        [binary, "--listen", "127.0.0.1:0", "--http", "127.0.0.1:0", "--db", os.path.join(workdir, "b.db"),
         "--resources", os.path.join(root, "resources"), "--log-level", "warn"],
        stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    line = proc.stdout.readline()
    match = re.search(r"http=127\.0\.0\.1:(\d+)", line)
    if not match:
        proc.kill()
        sys.exit("the server did not report its http port: " + line)
    return proc, int(match.group(1))


def get(port):
    start = time.perf_counter()
    with socket.create_connection(("127.0.0.1", port), timeout=30) as s:
        s.sendall(b"GET /Status/Android_game_status.xml HTTP/1.1\r\nHost: x\r\n\r\n")
        data = b""
        while True:
            chunk = s.recv(65536)
            if not chunk:
                break
            data += chunk
    if not data.startswith(b"HTTP/1.1 200"):
        sys.exit("unexpected answer: %r" % data[:60])
    return time.perf_counter() - start


def measure(port, requests):
    times = sorted(get(port) for _ in range(requests))
    return {"p50": statistics.median(times), "p99": times[int(len(times) * 0.99) - 1], "max": times[-1]}


def trickle(port, count, stop, dropped):
    sockets = []
    for _ in range(count):
        s = socket.create_connection(("127.0.0.1", port))
        s.sendall(b"GET /Status/Android_game_status.xml HTTP/1.1\r\n")
        sockets.append(s)
    while not stop.is_set():
        for s in list(sockets):
            try:
                s.sendall(b"X")
            except OSError:
                sockets.remove(s)
                dropped.append(s)
        stop.wait(0.5)
    for s in sockets:
        s.close()


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    binary = sys.argv[1]
    tricklers = int(sys.argv[2]) if len(sys.argv) > 2 else 100
    requests = int(sys.argv[3]) if len(sys.argv) > 3 else 200
    with tempfile.TemporaryDirectory() as workdir:
        proc, port = start_server(binary, workdir)
        try:
            alone = measure(port, requests)
            stop = threading.Event()
            dropped = []
            thread = threading.Thread(target=trickle, args=(port, tricklers, stop, dropped))
            thread.start()
            time.sleep(1.0)  # every trickler connected and sending
            loaded = measure(port, requests)
            time.sleep(12.0)  # past the head deadline
            stop.set()
            thread.join()
        finally:
            proc.terminate()
            proc.wait()
    for name, m in (("alone", alone), ("with %d tricklers" % tricklers, loaded)):
        print("%-20s p50 %.2f ms  p99 %.2f ms  max %.2f ms" % (name, m["p50"] * 1e3, m["p99"] * 1e3, m["max"] * 1e3))
    print("tricklers dropped at the head deadline: %d of %d" % (len(dropped), tricklers))


if __name__ == "__main__":
    main()
