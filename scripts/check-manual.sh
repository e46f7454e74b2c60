#!/usr/bin/env bash
# Checks the user manual in FOLDER (default: manual/ of the source tree):
#  1. every local href and src of every page, and every url() of its style sheets, names a
#     file inside the folder, every #fragment an id of the target page; no scripts and no
#     outside resources (the manual is read offline, beside the programs);
#  2. headless Chromium renders every page: each picture decodes (naturalWidth > 0) and
#     each style sheet loads.
# Needs Debian's chromium (scripts/setup.sh installs it); without it the check fails.
set -euo pipefail
cd "$(dirname "$0")/.."
folder=$(realpath "${1:-manual}")
[ -f "$folder/index.html" ] || { echo "check-manual: no index.html in $folder" >&2; exit 1; }

work=$(mktemp -d)
trap '[ -n "${KEEP:-}" ] || rm -rf "$work"' EXIT

# 1. Links, pictures and anchors, without a browser. Writes the pages' file URLs for step 2.
python3 - "$folder" "$work/pages.json" <<'EOF'
import html.parser, json, os, re, sys, urllib.parse

root, out = sys.argv[1], sys.argv[2]
problems = []

class Page(html.parser.HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.ids, self.refs, self.scripts = set(), [], 0
    def handle_starttag(self, tag, attrs):
        a = dict(attrs)
        for key in ("id", "name") if tag == "a" else ("id",):
            if a.get(key):
                self.ids.add(a[key])
        if tag == "script":
            self.scripts += 1
        for key in ("href", "src"):
            if key in a:
                self.refs.append((tag, key, a[key] or "", self.getpos()[0]))
        if tag == "img" and not a.get("alt"):
            problems.append(f"{self.file}:{self.getpos()[0]}: <img> without alt text")
        if "style" in a and "url(" in (a["style"] or ""):
            problems.append(f"{self.file}:{self.getpos()[0]}: url() in a style attribute")

pages = {}
for base, _, files in os.walk(root):
    for f in sorted(files):
        if f.endswith(".html"):
            path = os.path.join(base, f)
            p = Page()
            p.file = os.path.relpath(path, root)
            with open(path, encoding="utf-8") as fh:
                p.feed(fh.read())
            pages[path] = p

def resolve(origin, ref, where):
    """The file a reference names, or None after noting the problem."""
    parts = urllib.parse.urlsplit(ref)
    if parts.scheme or parts.netloc:
        problems.append(f"{where}: outside reference {ref!r} (the manual must work offline)")
        return None, None
    target = origin if not parts.path else os.path.normpath(
        os.path.join(os.path.dirname(origin), urllib.parse.unquote(parts.path)))
    if os.path.commonpath([root, target]) != root:
        problems.append(f"{where}: {ref!r} leaves the manual folder")
        return None, None
    if not os.path.isfile(target):
        problems.append(f"{where}: {ref!r} names no file")
        return None, None
    return target, urllib.parse.unquote(parts.fragment)

sheets = set()
for path, page in pages.items():
    if page.scripts:
        problems.append(f"{page.file}: holds <script> (the manual is plain HTML)")
    for tag, key, ref, line in page.refs:
        where = f"{page.file}:{line}: <{tag} {key}>"
        if not ref.strip():
            problems.append(f"{where}: empty reference")
            continue
        target, fragment = resolve(path, ref, where)
        if target is None:
            continue
        if fragment and target.endswith(".html") and fragment not in pages[target].ids:
            problems.append(f"{where}: {ref!r}: no id {fragment!r} in {os.path.relpath(target, root)}")
        if target.endswith(".css") and target not in sheets:
            sheets.add(target)
            with open(target, encoding="utf-8") as fh:
                css = fh.read()
            for m in re.finditer(r"url\(\s*['\"]?([^'\")]+)['\"]?\s*\)", css):
                resolve(target, m.group(1), f"{os.path.relpath(target, root)}: url()")
            for m in re.finditer(r"@import", css):
                problems.append(f"{os.path.relpath(target, root)}: @import is not used in the manual")

for p in problems:
    print("check-manual:", p, file=sys.stderr)
if problems:
    sys.exit(1)
with open(out, "w") as fh:
    json.dump(["file://" + urllib.parse.quote(p) for p in sorted(pages)], fh)
print(f"check-manual: {len(pages)} pages, links and pictures resolve")
EOF

# 2. The pages in a real browser. A checker page loads each page in a frame and reports
#    pictures that did not decode and style sheets that did not load.
browser=${CHROMIUM:-chromium}
if ! command -v "$browser" >/dev/null 2>&1; then
  echo "check-manual: '$browser' not found: install Debian's chromium (scripts/setup.sh does)" >&2
  exit 1
fi

{
  printf '<!doctype html><html><body><pre id="out">no result</pre><script>\nconst pages = '
  cat "$work/pages.json"
  cat <<'EOF'
;
const out = [];
function check(url, doc) {
  if (!doc || !doc.body) { out.push('FAIL ' + url + ': page not rendered'); return; }
  for (const img of doc.images)
    if (!(img.complete && img.naturalWidth > 0)) out.push('FAIL ' + url + ': picture ' + img.getAttribute('src') + ' not shown');
  for (const link of doc.querySelectorAll('link[rel~="stylesheet"]'))
    if (!link.sheet) out.push('FAIL ' + url + ': style sheet ' + link.getAttribute('href') + ' not loaded');
  if (doc.body.getBoundingClientRect().height <= 0) out.push('FAIL ' + url + ': nothing laid out');
  out.push('PAGE ' + url + ' pictures=' + doc.images.length);
}
function next(i) {
  if (i >= pages.length) {
    document.getElementById('out').textContent = 'RESULT\n' + out.join('\n') + '\nEND';
    return;
  }
  const frame = document.createElement('iframe');
  frame.style.width = '1024px';
  frame.style.height = '768px';
  frame.onload = () => {
    let doc = null;
    try { doc = frame.contentDocument; } catch (e) {}
    check(pages[i], doc);
    frame.remove();
    next(i + 1);
  };
  frame.src = pages[i];
  document.body.appendChild(frame);
}
next(0);
</script></body></html>
EOF
} > "$work/check.html"

flags=(--headless --disable-gpu --disable-quic --no-first-run --disable-background-networking
       --disable-component-update --disable-sync --user-data-dir="$work/profile"
       --allow-file-access-from-files --virtual-time-budget=10000 --dump-dom)
# Chromium refuses to run as root inside its sandbox.
if [ "$(id -u)" -eq 0 ]; then
  flags+=(--no-sandbox)
fi

status=0
timeout 90 "$browser" "${flags[@]}" "file://$work/check.html" >"$work/dom.html" 2>"$work/browser.log" || status=$?
# The report stands between the lines RESULT and END of the dumped page.
result=$(sed -n '/RESULT$/,/^END/p' "$work/dom.html" | sed -e 's/^.*RESULT$/RESULT/' -e 's/&lt;/</g' -e 's/&gt;/>/g' -e 's/&amp;/\&/g')
if ! grep -q '^END' <<<"$result"; then
  echo "check-manual: chromium gave no result (exit status $status); its log:" >&2
  tail -n 20 "$work/browser.log" >&2
  exit 1
fi
pages=$(python3 -c 'import json,sys; print(len(json.load(open(sys.argv[1]))))' "$work/pages.json")
rendered=$(grep -c '^PAGE ' <<<"$result" || true)
if grep -q '^FAIL ' <<<"$result" || [ "$rendered" -ne "$pages" ]; then
  grep '^FAIL ' <<<"$result" | sed 's/^/check-manual: /' >&2 || true
  echo "check-manual: $rendered of $pages pages rendered" >&2
  exit 1
fi
echo "check-manual: chromium rendered $rendered pages, every picture and style sheet loaded"
