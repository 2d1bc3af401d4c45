"""A local SMTP server for the mail tests (aiosmtpd).

Listens on 127.0.0.1 on a free port, prints "READY <port>" and serves until its standard
input closes. Recipients beginning with "yok" are refused, and so is a
message whose text is "REDDET". Every message accepted is written to the output folder as <n>.eml, with
<n>.json beside it holding what a reader of the mail sees: the envelope, the decoded
headers, the text and, per attachment, its name, type and a copy of its bytes (<n>-<i>.bin),
and the client port of the connection it came over.
"""

import argparse
import asyncio
import email
import email.policy
import json
import os
import ssl
import sys

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword


def parse_args():
    parser = argparse.ArgumentParser()
    parser.add_argument("--mode", choices=["plain", "starttls", "implicit"], default="plain")
    parser.add_argument("--cert")
    parser.add_argument("--key")
    parser.add_argument("--user")
    parser.add_argument("--password")
    parser.add_argument("--out", required=True)
    return parser.parse_args()


def login_of(session):
    data = getattr(session, "auth_data", None)
    return data.login.decode() if isinstance(data, LoginPassword) else None


class Recorder:
    def __init__(self, folder):
        self.folder = folder
        self.count = 0

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        # A recipient beginning with "yok" does not exist here.
        if address.startswith("yok"):
            return "550 5.1.1 No such user"
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        raw = envelope.original_content or envelope.content
        message = email.message_from_bytes(raw, policy=email.policy.default)
        body = message.get_body(preferencelist=("plain", "html"))
        if body is not None and body.get_content().strip() == "REDDET":
            return "554 5.7.1 Message refused"
        self.count += 1
        n = self.count
        with open(os.path.join(self.folder, f"{n}.eml"), "wb") as f:
            f.write(raw)
        record = {
            "mail_from": envelope.mail_from,
            "rcpt_tos": list(envelope.rcpt_tos),
            "peer_port": session.peer[1],
            "login": login_of(session),
            "from": str(message.get("From", "")),
            "to": str(message.get("To", "")),
            "cc": str(message.get("Cc", "")),
            "subject": str(message.get("Subject", "")),
            "content_type": message.get_content_type(),
            "body": "",
            "body_type": "",
            "attachments": [],
        }
        if body is not None:
            record["body"] = body.get_content()
            record["body_type"] = body.get_content_type()
        for i, part in enumerate(message.iter_attachments()):
            data = part.get_payload(decode=True) or b""
            path = os.path.join(self.folder, f"{n}-{i}.bin")
            with open(path, "wb") as f:
                f.write(data)
            record["attachments"].append(
                {"name": part.get_filename(), "type": part.get_content_type(), "file": path})
        with open(os.path.join(self.folder, f"{n}.json.tmp"), "w", encoding="utf-8") as f:
            json.dump(record, f, ensure_ascii=False)
        os.replace(os.path.join(self.folder, f"{n}.json.tmp"), os.path.join(self.folder, f"{n}.json"))
        return "250 OK"


def server_context(args):
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.minimum_version = ssl.TLSVersion.TLSv1_2
    context.load_cert_chain(args.cert, args.key)
    return context


async def main():
    args = parse_args()
    handler = Recorder(args.out)
    context = server_context(args) if args.mode != "plain" else None

    def authenticator(server, session, envelope, mechanism, auth_data):
        if (isinstance(auth_data, LoginPassword) and auth_data.login.decode() == args.user
                and auth_data.password.decode() == args.password):
            return AuthResult(success=True, auth_data=auth_data)
        return AuthResult(success=False, handled=False)

    def factory():
        options = {"decode_data": False, "hostname": "kavix-test"}
        if args.mode == "starttls":
            options["tls_context"] = context
            options["require_starttls"] = True
        if args.user:
            options["authenticator"] = authenticator
            options["auth_required"] = True
            # aiosmtpd does not see implicit TLS as TLS; that connection is encrypted anyway.
            options["auth_require_tls"] = args.mode != "implicit"
        return SMTP(handler, **options)

    loop = asyncio.get_running_loop()
    server = await loop.create_server(factory, "127.0.0.1", 0,
                                      ssl=context if args.mode == "implicit" else None)
    port = server.sockets[0].getsockname()[1]
    print(f"READY {port}", flush=True)
    await loop.run_in_executor(None, sys.stdin.read)
    server.close()
    await server.wait_closed()


if __name__ == "__main__":
    asyncio.run(main())
