#!/usr/bin/env python3
"""Serves build/web for a browser: on localhost by default, or to the phones of the local
network over HTTPS with a self-signed certificate (browsers give motion sensors, the camera
and the vibrator only to a secure origin, which plain http:// on a LAN address is not)."""
import argparse
import functools
import http.server
import os
import ssl
import subprocess
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")


def main():
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("--dir", default=os.path.join(ROOT, "build", "web"))
    ap.add_argument("--host", default="127.0.0.1", help="0.0.0.0 to let a phone on the LAN in")
    ap.add_argument("--port", type=int, default=8000)
    ap.add_argument("--https", action="store_true", help="serve over TLS (self-signed)")
    args = ap.parse_args()

    if not os.path.isfile(os.path.join(args.dir, "index.html")):
        sys.exit(f"serve: no index.html in {args.dir}; run 'make web' first")
    class Handler(http.server.SimpleHTTPRequestHandler):
        extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                          ".wasm": "application/wasm", ".js": "text/javascript"}

    handler = functools.partial(Handler, directory=args.dir)
    server = http.server.ThreadingHTTPServer((args.host, args.port), handler)
    scheme = "http"
    if args.https:
        cert_dir = os.path.join(ROOT, "build", "tls")
        cert, key = os.path.join(cert_dir, "cert.pem"), os.path.join(cert_dir, "key.pem")
        if not os.path.isfile(cert):
            os.makedirs(cert_dir, exist_ok=True)
            subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes",
                            "-keyout", key, "-out", cert, "-days", "30",
                            "-subj", "/CN=weaponsim"], check=True)
        ctx = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        ctx.load_cert_chain(cert, key)
        server.socket = ctx.wrap_socket(server.socket, server_side=True)
        scheme = "https"
    print(f"serving {args.dir} at {scheme}://{args.host}:{args.port}/ (Ctrl-C stops)")
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
