"""The README and the pages of docs/ as a reader follows them on a repository page: every relative link
reaches a file (and a heading, where it names one), every page is linked from the README or the index of docs/,
and the architecture picture is an SVG document that a browser can draw without anything from outside."""
import os
import re
import unittest
import xml.etree.ElementTree as ElementTree

ROOT = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
DOCS = os.path.join(ROOT, "docs")
PAGES = [os.path.join(ROOT, "README.md")] + sorted(
    os.path.join(DOCS, name) for name in os.listdir(DOCS) if name.endswith(".md"))
LINK = re.compile(r"\]\(([^)\s]+)\)")
SVG = "{http://www.w3.org/2000/svg}"


def read(path):
    with open(path, encoding="utf-8") as f:
        return f.read()


def anchors(path):
    """The anchors a repository page gives the headings of a markdown file."""
    found = set()
    for line in read(path).splitlines():
        if line.startswith("#"):
            title = line.lstrip("#").strip().lower()
            found.add(re.sub(r"[^\w\- ]", "", title).replace(" ", "-"))
    return found


def relative_links(path):
    """(target path, anchor or "") of every link of a page that is not to another site."""
    for target in LINK.findall(read(path)):
        if re.match(r"^[a-z]+:", target):
            continue
        file_part, _, anchor = target.partition("#")
        yield (os.path.normpath(os.path.join(os.path.dirname(path), file_part)) if file_part else path), anchor


class Docs(unittest.TestCase):
    def test_every_relative_link_reaches_its_file_and_heading(self):
        for page in PAGES:
            for target, anchor in relative_links(page):
                with self.subTest(page=os.path.relpath(page, ROOT), target=os.path.relpath(target, ROOT)):
                    self.assertTrue(os.path.exists(target))
                    if anchor:
                        self.assertIn(anchor, anchors(target))

    def test_every_page_of_docs_is_linked_from_the_readme_or_the_index(self):
        linked = {target for page in [PAGES[0], os.path.join(DOCS, "README.md")]
                  for target, _ in relative_links(page)}
        for page in PAGES[1:]:
            if os.path.basename(page) != "README.md":
                self.assertIn(page, linked)
        self.assertIn(os.path.join(DOCS, "README.md"), linked)

    def test_the_architecture_picture_is_a_self_contained_svg(self):
        svg = os.path.join(DOCS, "architecture.svg")
        root = ElementTree.parse(svg).getroot()
        self.assertEqual(root.tag, SVG + "svg")
        self.assertRegex(root.get("viewBox", ""), r"^0 0 \d+ \d+$")
        self.assertTrue(root.find(SVG + "title").text)
        for element in root.iter():
            for name, value in element.attrib.items():
                if name.endswith("href"):
                    self.assertTrue(value.startswith("#"), "%s refers outside the file: %s" % (element.tag, value))
        self.assertIn("architecture.svg", read(os.path.join(DOCS, "architecture.md")))


if __name__ == "__main__":
    unittest.main()
