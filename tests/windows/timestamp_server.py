#!/usr/bin/env python3
"""An RFC 3161 time-stamp server on the loopback for the signing test: answers each request with
`openssl ts -reply` under a time-stamp certificate of its own, made in FOLDER. Prints its port, then serves
until it is ended.
    timestamp_server.py FOLDER
"""
import http.server
import pathlib
import subprocess
import sys

folder = pathlib.Path(sys.argv[1])
folder.mkdir(parents=True, exist_ok=True)
config = folder / "tsa.cnf"
config.write_text(f"""[req]
distinguished_name = dn
[dn]
[tsa]
default_tsa = tsa_config
[tsa_config]
serial = {folder}/serial
signer_cert = {folder}/tsa.pem
signer_key = {folder}/tsa.key
signer_digest = sha256
default_policy = 1.2.3.4.1
digests = sha256, sha384, sha512
accuracy = secs:1
ess_cert_id_chain = no
ess_cert_id_alg = sha256
[tsa_ext]
extendedKeyUsage = critical, timeStamping
basicConstraints = CA:false
""")
(folder / "serial").write_text("01\n")
subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2",
                "-subj", "/CN=VULO Zeitstempel-Test", "-config", str(config), "-extensions", "tsa_ext",
                "-keyout", str(folder / "tsa.key"), "-out", str(folder / "tsa.pem")],
               check=True, capture_output=True)


class TimeStamps(http.server.BaseHTTPRequestHandler):
    def do_POST(self):
        query = folder / "query.tsq"
        reply = folder / "reply.tsr"
        query.write_bytes(self.rfile.read(int(self.headers["Content-Length"])))
        done = subprocess.run(["openssl", "ts", "-reply", "-config", str(config), "-section", "tsa_config",
                               "-queryfile", str(query), "-out", str(reply)], capture_output=True)
        if done.returncode != 0:
            self.send_error(500, done.stderr.decode(errors="replace"))
            return
        answer = reply.read_bytes()
        self.send_response(200)
        self.send_header("Content-Type", "application/timestamp-reply")
        self.send_header("Content-Length", str(len(answer)))
        self.end_headers()
        self.wfile.write(answer)

    def log_message(self, *arguments):
        pass


server = http.server.HTTPServer(("127.0.0.1", 0), TimeStamps)
print(server.server_address[1], flush=True)
server.serve_forever()
