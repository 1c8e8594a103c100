#!/usr/bin/env python3
"""Reads a bill's HTML page back and compares its figures with the CSV of the
same bill: read_bill_html.py BILL.html BILL.csv. The page must parse as HTML5
without a single parse error (html5lib, strict), hold no script and fetch
nothing; every line's and total's cells must equal the CSV's fields. Exit 0
when all holds, else 1 with what differs."""
import csv
import sys

import html5lib

NS = "{http://www.w3.org/1999/xhtml}"


def text(el):
    return "".join(el.itertext()).replace("\u00a0", " ").strip()


def shown(name):
    """A name as the page shows it: control characters as U+FFFD."""
    return "".join("\ufffd" if (ord(c) < 0x20 and c not in "\t\n") or 0x7F <= ord(c) <= 0x9F else c for c in name)


def cells(tr):
    return [text(td) for td in tr.findall(NS + "td")]


def main(html_path, csv_path):
    problems = []
    with open(html_path, "rb") as f:
        doc = html5lib.HTMLParser(strict=True, namespaceHTMLElements=True).parse(f)
    for el in doc.iter():
        tag = el.tag.replace(NS, "") if isinstance(el.tag, str) else ""
        if tag in ("script", "link", "img", "iframe", "object", "embed"):
            problems.append("a <%s> element" % tag)
        for attr in ("src", "href"):
            if el.get(attr) is not None:
                problems.append("<%s %s=%s>" % (tag, attr, el.get(attr)))
        if any(a.startswith("on") for a in el.keys()):
            problems.append("an event handler on <%s>" % tag)
    with open(csv_path, newline="", encoding="utf-8") as f:
        rows = list(csv.DictReader(f))

    def amount(r):
        return r["amount"] + (" " + r["currency"] if r["currency"] else "")

    sections = {s.get("id"): s for s in doc.iter(NS + "section") if s.get("class") == "project"}
    seen = []
    for r in rows:
        if r["kind"] == "grand":
            continue
        sec = sections.get("project-" + r["id"])
        if sec is None:
            problems.append("no section for project %s" % r["id"])
            continue
        if r["id"] not in seen:
            seen.append(r["id"])
            name = text(sec.find(NS + "h1"))
            if name != shown(r["project"]):
                problems.append("project %s is named %r, the CSV says %r" % (r["id"], name, r["project"]))
    for pid in seen:
        sec = sections["project-" + pid]
        lines = [cells(tr) for tr in sec.iter(NS + "tr") if tr.get("class") == "line"]
        totals = [cells(tr) for tr in sec.iter(NS + "tr") if tr.get("class") == "total"]
        want_lines = [[r["date"], r["start"], r["stop"], r["note"], r["actual"], r["billed"], r["rate"], amount(r)]
                      for r in rows if r["id"] == pid and r["kind"] == "line"]
        want_totals = [[r["actual"], r["billed"], "", amount(r)]
                       for r in rows if r["id"] == pid and r["kind"] == "total"]
        if lines != want_lines:
            problems.append("project %s lines:\n  html %r\n  csv  %r" % (pid, lines, want_lines))
        if [t[1:] for t in totals] != want_totals:
            problems.append("project %s totals:\n  html %r\n  csv  %r" % (pid, totals, want_totals))
        if sec.find(".//{http://www.w3.org/2000/svg}svg") is None:
            problems.append("project %s has no chart" % pid)
    grand = [cells(tr) for tr in doc.iter(NS + "tr") if tr.get("class") == "grand"]
    want_grand = [[r["currency"] or "no rate", r["actual"], r["billed"], amount(r)] for r in rows if r["kind"] == "grand"]
    if grand != want_grand:
        problems.append("grand totals:\n  html %r\n  csv  %r" % (grand, want_grand))
    if len(sections) != len(seen):
        problems.append("%d project sections, %d projects in the CSV" % (len(sections), len(seen)))
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    try:
        sys.exit(main(sys.argv[1], sys.argv[2]))
    except html5lib.html5parser.ParseError as e:
        print("not valid HTML5:", e)
        sys.exit(1)
