#!/usr/bin/env python3
"""A local FTP server for the transfer tests, on 127.0.0.1 and a free port.

Prints "PORT <n>" on its first line once it listens, then serves until killed.
  --root DIR            the account's home folder
  --user U --password P one account with every right
  --tls DIR             FTPS (explicit TLS required on control and data): writes a
                        self-signed certificate for 127.0.0.1 into DIR/cert.pem first
  --drop NAME:BYTES     a download of NAME sends BYTES bytes, then both connections are
                        dropped without a reply
  --silent              accepts connections and never answers (a server that hangs)
"""
import argparse
import os
import socket
import sys
import time


def make_certificate(folder):
    from OpenSSL import crypto

    key = crypto.PKey()
    key.generate_key(crypto.TYPE_RSA, 2048)
    cert = crypto.X509()
    cert.get_subject().CN = "127.0.0.1"
    cert.set_serial_number(int(time.time()))
    cert.gmtime_adj_notBefore(-60)
    cert.gmtime_adj_notAfter(24 * 3600)
    cert.set_issuer(cert.get_subject())
    cert.set_pubkey(key)
    cert.add_extensions([
        crypto.X509Extension(b"basicConstraints", True, b"CA:TRUE"),
        crypto.X509Extension(b"subjectAltName", False, b"IP:127.0.0.1"),
    ])
    cert.sign(key, "sha256")
    path = os.path.join(folder, "cert.pem")
    with open(path, "wb") as out:
        out.write(crypto.dump_certificate(crypto.FILETYPE_PEM, cert))
        out.write(crypto.dump_privatekey(crypto.FILETYPE_PEM, key))
    return path


def serve_silently():
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.bind(("127.0.0.1", 0))
    listener.listen(16)
    print("PORT %d" % listener.getsockname()[1], flush=True)
    held = []
    while True:
        connection, _ = listener.accept()
        held.append(connection)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root")
    parser.add_argument("--user", default="kavix")
    parser.add_argument("--password", default="")
    parser.add_argument("--tls")
    parser.add_argument("--drop")
    parser.add_argument("--silent", action="store_true")
    args = parser.parse_args()

    if args.silent:
        serve_silently()
        return

    from pyftpdlib.authorizers import DummyAuthorizer
    from pyftpdlib.handlers import DTPHandler, FTPHandler
    from pyftpdlib.servers import FTPServer

    authorizer = DummyAuthorizer()
    authorizer.add_user(args.user, args.password, args.root, perm="elradfmwMT")

    if args.tls:
        from pyftpdlib.handlers import TLS_FTPHandler
        handler = TLS_FTPHandler
        handler.certfile = make_certificate(args.tls)
        handler.tls_control_required = True
        handler.tls_data_required = True
    else:
        handler = FTPHandler

    drop_name, drop_bytes = None, 0
    if args.drop:
        drop_name, count = args.drop.rsplit(":", 1)
        drop_bytes = int(count)

    class DroppingDTPHandler(handler.dtp_handler):
        def readable(self):
            # pyftpdlib 1.5.7 closes a data connection that speaks before its transfer
            # starts; a TLS client's handshake does, so it is let through.
            if getattr(self, "_ssl_accepting", False):
                return True
            return super().readable()

        def send(self, data):
            if getattr(self.cmd_channel, "dropping", False):
                room = drop_bytes - self.tot_bytes_sent
                if len(data) >= room:
                    if room > 0:
                        super().send(data[:room])
                    self.cmd_channel.close()
                    self.close()
                    return len(data)
            return super().send(data)

    class Handler(handler):
        dtp_handler = DroppingDTPHandler

        def ftp_RETR(self, file):
            self.dropping = drop_name is not None and os.path.basename(file) == drop_name
            return super().ftp_RETR(file)

    Handler.authorizer = authorizer
    # Transfers go through send(), where a drop can cut them.
    Handler.use_sendfile = False
    Handler.passive_ports = None
    Handler.banner = "kavix test"
    server = FTPServer(("127.0.0.1", 0), Handler)
    print("PORT %d" % server.socket.getsockname()[1], flush=True)
    server.serve_forever(handle_exit=True)


if __name__ == "__main__":
    sys.exit(main())
