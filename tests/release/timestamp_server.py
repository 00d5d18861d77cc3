"""A time-stamping authority on the loopback address for the release check, answered by Debian's openssl.

    timestamp_server.py PORT_FILE rfc3161 CONFIG
    timestamp_server.py PORT_FILE authenticode CERT KEY

Serves one protocol over HTTP on 127.0.0.1, on a port the system picks, which it writes to PORT_FILE once it
listens; a request of the other protocol is refused (400), so that a signature timestamped by the wrong one
fails the check.

- rfc3161: each POST of an application/timestamp-query is answered with `openssl ts -reply -config
  CONFIG`'s application/timestamp-reply.
- authenticode: the older protocol, the only one that Windows 2000 and XP check. The POST's body is a
  base64 TimeStampRequest (application/octet-stream): a SEQUENCE of the OID 1.3.6.1.4.1.311.3.2.1, optional
  attributes, and a PKCS #7 ContentInfo of type data whose OCTET STRING is the signature to be countersigned.
  The answer is base64 of a PKCS #7 SignedData that carries those bytes as its content, signed with CERT and
  KEY by `openssl smime -sign` with SHA-1 (what Windows 2000 and XP verify) and the authenticated attributes
  content type, signing time (the timestamp's time) and message digest, with CERT in its certificates.

It runs until it is terminated (the check stops it), or for at most half an hour.
"""

import base64
import binascii
import http.server
import os
import subprocess
import sys
import threading

LIFETIME_SECONDS = 1800
LARGEST_REQUEST = 65536

OID_TIMESTAMP_REQUEST = bytes.fromhex("2b060104018237030201")  # 1.3.6.1.4.1.311.3.2.1
OID_DATA = bytes.fromhex("2a864886f70d010701")  # 1.2.840.113549.1.7.1
SEQUENCE, OCTET_STRING, OID, CONTEXT_0 = 0x30, 0x04, 0x06, 0xA0


def der_elements(data):
    """The (tag, contents) of each DER element in data, in order; ValueError on anything that is not DER:
    a tag of more than one byte, an indefinite or overlong length, or an element that runs past the end."""
    elements, pos = [], 0
    while pos < len(data):
        if pos + 2 > len(data) or data[pos] & 0x1F == 0x1F:
            raise ValueError("truncated element or a tag of more than one byte")
        tag, length, pos = data[pos], data[pos + 1], pos + 2
        if length & 0x80:
            count = length & 0x7F
            if not 1 <= count <= 3 or pos + count > len(data):
                raise ValueError("indefinite or overlong length")
            length, pos = int.from_bytes(data[pos:pos + count], "big"), pos + count
        if pos + length > len(data):
            raise ValueError("element runs past the end")
        elements.append((tag, data[pos:pos + length]))
        pos += length
    return elements


def only(data, tag):
    """The contents of the one element of data, which must have the tag."""
    elements = der_elements(data)
    if len(elements) != 1 or elements[0][0] != tag:
        raise ValueError(f"expected one element of tag {tag:#x}")
    return elements[0][1]


def countersigned_bytes(request):
    """The signature that an Authenticode TimeStampRequest asks to countersign; ValueError for any other."""
    fields = der_elements(only(request, SEQUENCE))
    if len(fields) not in (2, 3) or fields[0] != (OID, OID_TIMESTAMP_REQUEST):
        raise ValueError("not a TimeStampRequest")
    content_info = der_elements(fields[-1][1]) if fields[-1][0] == SEQUENCE else []
    if len(content_info) != 2 or content_info[0] != (OID, OID_DATA) or content_info[1][0] != CONTEXT_0:
        raise ValueError("the request's content is not PKCS #7 data")
    return only(content_info[1][1], OCTET_STRING)


class Authority(http.server.BaseHTTPRequestHandler):
    protocol_name = ""
    arguments = []

    def do_POST(self):  # noqa: N802 (the handler's name is http.server's)
        try:
            self.answer()
        except (BrokenPipeError, ConnectionResetError):  # openssl's client hangs up once it has read a refusal
            self.log_message("the client left before the answer's end")

    def answer(self):
        length = int(self.headers.get("Content-Length", "0"))
        expected = {"rfc3161": "application/timestamp-query", "authenticode": "application/octet-stream"}
        if not 0 < length <= LARGEST_REQUEST:
            self.send_error(400, "expected a request of at most 64 KB")
            return
        # Read whole before any answer, also one that is refused, so that the client hears the refusal.
        body = self.rfile.read(length)
        if self.headers.get("Content-Type") != expected[self.protocol_name]:
            self.send_error(400, f"expected an {expected[self.protocol_name]}")
            return
        if self.protocol_name == "rfc3161":
            self.answer_rfc3161(body)
        else:
            self.answer_authenticode(body)

    def answer_rfc3161(self, query):
        (config,) = self.arguments
        answer = self.openssl(["ts", "-reply", "-config", config, "-queryfile", "/dev/stdin"], query)
        if answer is not None:
            self.send_answer("application/timestamp-reply", answer)

    def answer_authenticode(self, body):
        cert, key = self.arguments
        try:
            signature = countersigned_bytes(base64.b64decode(body, validate=False))
        except (ValueError, binascii.Error) as refusal:
            self.send_error(400, f"not an Authenticode TimeStampRequest: {refusal}")
            return
        answer = self.openssl(["smime", "-sign", "-binary", "-nodetach", "-nosmimecap", "-md", "sha1",
                               "-signer", cert, "-inkey", key, "-outform", "DER"], signature)
        if answer is not None:
            self.send_answer("application/octet-stream", base64.b64encode(answer))

    def openssl(self, arguments, data):
        """openssl's output for data on its standard input, or None after answering 500."""
        answer = subprocess.run(["openssl"] + arguments, input=data, capture_output=True, timeout=60)
        if answer.returncode != 0 or not answer.stdout:
            sys.stderr.write(answer.stderr.decode(errors="replace"))
            self.send_error(500, f"openssl {arguments[0]} failed")
            return None
        return answer.stdout

    def send_answer(self, content_type, answer):
        self.send_response(200)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(answer)))
        self.end_headers()
        self.wfile.write(answer)

    def log_message(self, format, *args):  # noqa: A002 (http.server's name)
        sys.stderr.write(f"{self.protocol_name} timestamp server: " + format % args + "\n")


def main():
    port_file, protocol_name, *arguments = sys.argv[1:]
    if (protocol_name, len(arguments)) not in (("rfc3161", 1), ("authenticode", 2)):
        sys.exit(__doc__)
    Authority.protocol_name, Authority.arguments = protocol_name, arguments
    server = http.server.HTTPServer(("127.0.0.1", 0), Authority)
    threading.Timer(LIFETIME_SECONDS, server.shutdown).start()
    with open(port_file + ".part", "w") as f:
        f.write(f"{server.server_address[1]}\n")
    os.replace(port_file + ".part", port_file)
    server.serve_forever()


if __name__ == "__main__":
    main()
