#!/usr/bin/python3
"""What another CalDAV client does, for the sync tests: plain HTTP requests to
the server, and every event of a vdir or a collection read back with the
icalendar library (not the one VESTA is built on).

  dav.py mkcalendar URL
  dav.py put URL FILE          PUT the file's bytes as text/calendar
  dav.py delete URL
  dav.py server URL            the collection's events, one line each
  dav.py vdir DIR              the vdir's events, one line each

An event line is tab-separated: file or href name, UID, DTSTART (YYYYMMDD, or
YYYYMMDDTHHMMSS for a timed start), RRULE, X-VESTA-DISPLAY, SUMMARY,
DESCRIPTION; a backslash, tab, CR or LF inside a field is written as \\\\, \\t,
\\r or \\n. Lines come sorted by UID. A failure is a message on standard error
and exit status 1.
"""
import base64
import os
import sys
import urllib.error
import urllib.parse
import urllib.request
import xml.etree.ElementTree as ET

import icalendar

# The server checks no password; the user name only chooses the principal.
AUTH = "Basic " + base64.b64encode(b"vesta:vesta").decode()


def request(method, url, body=None, headers=None):
    req = urllib.request.Request(url, data=body, method=method)
    req.add_header("Authorization", AUTH)
    for k, v in (headers or {}).items():
        req.add_header(k, v)
    try:
        with urllib.request.urlopen(req, timeout=20) as resp:
            return resp.status, resp.read()
    except urllib.error.HTTPError as e:
        sys.exit(f"dav.py: {method} {url}: {e.code} {e.reason}")


def escape(text):
    return (text.replace("\\", "\\\\").replace("\t", "\\t")
            .replace("\r", "\\r").replace("\n", "\\n"))


def when(value):
    if value is None:
        return ""
    d = value.dt
    if hasattr(d, "hour"):
        return d.strftime("%Y%m%dT%H%M%S")
    return d.strftime("%Y%m%d")


def event_lines(name, data):
    cal = icalendar.Calendar.from_ical(data)
    lines = []
    for ev in cal.walk("VEVENT"):
        rrule = ev.get("RRULE")
        fields = [
            name,
            str(ev.get("UID", "")),
            when(ev.get("DTSTART")),
            rrule.to_ical().decode() if rrule is not None else "",
            str(ev.get("X-VESTA-DISPLAY", "")),
            str(ev.get("SUMMARY", "")),
            str(ev.get("DESCRIPTION", "")),
        ]
        lines.append("\t".join(escape(f) for f in fields))
    return lines


def emit(lines):
    lines.sort(key=lambda line: line.split("\t")[1])
    for line in lines:
        print(line)


def main(argv):
    if len(argv) < 3:
        sys.exit(__doc__)
    cmd, target = argv[1], argv[2]
    if cmd == "mkcalendar":
        body = (b'<?xml version="1.0" encoding="utf-8"?>'
                b'<C:mkcalendar xmlns:D="DAV:" xmlns:C="urn:ietf:params:xml:ns:caldav">'
                b'<D:set><D:prop><D:displayname>VESTA</D:displayname></D:prop></D:set>'
                b'</C:mkcalendar>')
        request("MKCALENDAR", target, body, {"Content-Type": "application/xml"})
    elif cmd == "put":
        with open(argv[3], "rb") as f:
            request("PUT", target, f.read(), {"Content-Type": "text/calendar; charset=utf-8"})
    elif cmd == "delete":
        request("DELETE", target)
    elif cmd == "server":
        body = (b'<?xml version="1.0" encoding="utf-8"?>'
                b'<D:propfind xmlns:D="DAV:"><D:prop><D:getetag/></D:prop></D:propfind>')
        _, listing = request("PROPFIND", target, body,
                             {"Depth": "1", "Content-Type": "application/xml"})
        base = urllib.parse.urlparse(target).path
        lines = []
        for resp in ET.fromstring(listing).findall("{DAV:}response"):
            href = resp.findtext("{DAV:}href")
            if href is None or href.rstrip("/") == base.rstrip("/"):
                continue
            _, data = request("GET", urllib.parse.urljoin(target, href))
            lines += event_lines(os.path.basename(urllib.parse.unquote(href)), data)
        emit(lines)
    elif cmd == "vdir":
        lines = []
        for name in sorted(os.listdir(target)):
            if name.endswith(".ics"):
                with open(os.path.join(target, name), "rb") as f:
                    lines += event_lines(name, f.read())
        emit(lines)
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main(sys.argv)
