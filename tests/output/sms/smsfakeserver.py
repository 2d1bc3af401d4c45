#!/usr/bin/env python3
"""A stand-in for the SMS gateways and the SOAP service, on 127.0.0.1.

Usage: smsfakeserver.py LOG CONFIG
Prints "PORT <n>" once listening. Every request is appended to LOG as one JSON line
(method, path, headers, body). CONFIG (JSON, read again for each request, may be absent)
changes the answers:
  "send":    {path: answer text of a send}            defaults below
  "credit":  {path: answer text of a credit query}
  "numbers": {number: answer text for that number, any protocol; "FAULT" gives a SOAP fault,
              "HTTP500" an HTTP error}
  "delay":   {path: seconds to wait before answering}
  "slow":    {number: seconds to wait before answering a send to that number}
  "status":  {path: HTTP status}
  "results": {SOAP operation: the XML inside its Result element, as written}
  "echo":    {path: true}: the request's body is the answer, as some gateways echo it
"""
import json
import re
import sys
import threading
import time
import urllib.parse
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

LOG, CONFIG = sys.argv[1], sys.argv[2]
LOCK = threading.Lock()

FORM = "/kurecellapiV2/api-center/"
MOBILUS = "/com.mobilus"
SOAP = "/service1.asmx"
SEND_DEFAULTS = {FORM: "OK 1", "/xmlpost": "<SONUC>OK</SONUC>", MOBILUS: "ID123", SOAP: "*OK*4711"}
CREDIT_DEFAULTS = {FORM: "250", "/xmlcredit": "<KREDI>250</KREDI>", MOBILUS: "250\nORIG1\nORIG2\n"}


def config():
    try:
        with open(CONFIG, encoding="utf-8") as f:
            return json.load(f)
    except (OSError, ValueError):
        return {}


def tag(text, name):
    found = re.search(r"<%s>(.*?)</%s>" % (name, name), text, re.S)
    return found.group(1) if found else None


def envelope(inner):
    return ('<?xml version="1.0" encoding="utf-8"?>'
            '<soap:Envelope xmlns:soap="http://schemas.xmlsoap.org/soap/envelope/">'
            "<soap:Body>%s</soap:Body></soap:Envelope>" % inner)


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def answer(self, status, text, kind="text/plain; charset=utf-8"):
        data = text.encode("utf-8")
        try:
            self.send_response(status)
            self.send_header("Content-Type", kind)
            self.send_header("Content-Length", str(len(data)))
            self.end_headers()
            self.wfile.write(data)
        except (BrokenPipeError, ConnectionResetError):
            # The client gave up waiting (its time-out).
            pass

    def handle_any(self):
        length = int(self.headers.get("Content-Length") or 0)
        body = self.rfile.read(length).decode("utf-8", "replace") if length else ""
        path = urllib.parse.urlsplit(self.path).path
        with LOCK, open(LOG, "a", encoding="utf-8") as log:
            log.write(json.dumps({"method": self.command, "path": path,
                                  "headers": {k.lower(): v for k, v in self.headers.items()},
                                  "body": body}, ensure_ascii=False) + "\n")
        cfg = config()
        time.sleep(float(cfg.get("delay", {}).get(path, 0)))
        status = int(cfg.get("status", {}).get(path, 200))
        numbers = cfg.get("numbers", {})
        send = dict(SEND_DEFAULTS, **cfg.get("send", {}))
        credit = dict(CREDIT_DEFAULTS, **cfg.get("credit", {}))
        if path == SOAP:
            return self.soap(body, status, numbers, send)
        if path == FORM:
            fields = dict(urllib.parse.parse_qsl(body, keep_blank_values=True))
            number, is_credit = fields.get("numaralar"), fields.get("apiNo") == "2"
        elif path == MOBILUS:
            number, is_credit = tag(body, "Numbers"), tag(body, "Action") == "4"
        elif path == "/xmlcredit":
            number, is_credit = None, True
        else:
            number, is_credit = tag(body, "alicilar"), False
        if cfg.get("echo", {}).get(path):
            return self.answer(status, body)
        if is_credit:
            return self.answer(status, credit.get(path, ""))
        time.sleep(float(cfg.get("slow", {}).get(number, 0)))
        if number is not None and number in numbers:
            if numbers[number] == "HTTP500":
                return self.answer(500, "Internal Server Error")
            return self.answer(status, numbers[number])
        return self.answer(status, send.get(path, ""))

    def soap(self, body, status, numbers, send):
        action = self.headers.get("SOAPAction", "").strip('"')
        operation = action.rsplit("/", 1)[-1]
        number = tag(body, "numbers")
        text = send[SOAP] if operation == "sendSingleSMS" else "TESLIM EDILDI"
        if number is not None and number in numbers:
            text = numbers[number]
        if text == "HTTP500":
            return self.answer(500, "Internal Server Error")
        if text == "FAULT":
            fault = ("<soap:Fault><faultcode>soap:Server</faultcode>"
                     "<faultstring>Gecersiz numara</faultstring></soap:Fault>")
            return self.answer(500, envelope(fault), "text/xml; charset=utf-8")
        escaped = text.replace("&", "&amp;").replace("<", "&lt;")
        escaped = config().get("results", {}).get(operation, escaped)
        result = '<%sResponse xmlns="http://tempuri.org/"><%sResult>%s</%sResult></%sResponse>' % (
            operation, operation, escaped, operation, operation)
        return self.answer(status, envelope(result), "text/xml; charset=utf-8")

    do_GET = handle_any
    do_POST = handle_any


def main():
    server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    print("PORT %d" % server.server_address[1], flush=True)
    # Ends with the test that started it: its end of stdin closes.
    threading.Thread(target=lambda: (sys.stdin.read(), server.shutdown()), daemon=True).start()
    server.serve_forever()


if __name__ == "__main__":
    main()
