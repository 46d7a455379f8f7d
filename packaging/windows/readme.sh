#!/usr/bin/env bash
# Writes the README.txt of the Windows packages, plain text with CRLF line ends (UTF-8,
# marked as such for Notepad), from the README's own sections: what Zerlo is (its
# opening), its Windows section less how the packages are built, and the user's part of
# "Using Zerlo" (the screen, the keys, the options, keystroke scripts).
# Usage: readme.sh README.md VERSION ARCH >README.txt
set -euo pipefail
[[ $# -eq 3 ]] || { echo "usage: readme.sh README.md VERSION ARCH" >&2; exit 2; }
readme="$1" version="$2" arch="$3"
title="Zerlo $version for Windows ($arch)"
{
  printf '\xef\xbb\xbf%s\n%s\n' "$title" "${title//?/=}"
  LC_ALL=C.UTF-8 awk '
    function wanted(section, subsection) {
      if (section == "On Windows") return subsection != "Building the packages"
      return section == "Using Zerlo" && (subsection == "What the screen shows" ||
        subsection == "Keys" || subsection == "Options" || subsection == "Keystroke scripts")
    }
    function underlined(name, mark,    rule) {
      rule = name
      gsub(/./, mark, rule)
      return name "\n" rule "\n\n"
    }
    function trim(text) { gsub(/^[ ]+|[ ]+$/, "", text); return text }
    # Each match of PATTERN with its first and last characters cut off.
    function unwrap(text, pattern,    done) {
      done = ""
      while (match(text, pattern)) {
        done = done substr(text, 1, RSTART - 1) substr(text, RSTART + 1, RLENGTH - 2)
        text = substr(text, RSTART + RLENGTH)
      }
      return done text
    }
    # Markdown marks out: code, emphasis and links keep their text.
    function plain(text,    link) {
      gsub(/`/, "", text)
      gsub(/\*\*/, "", text)
      text = unwrap(text, "[*][^* ][^*]*[*]")
      while (match(text, /\[[^]]*\]\([^)]*\)/)) {
        link = substr(text, RSTART, RLENGTH)
        text = substr(text, 1, RSTART - 1) substr(link, 2, index(link, "](") - 2) \
          substr(text, RSTART + RLENGTH)
      }
      return text
    }
    # The text goes into one of three parts, written in this order at the end.
    /^# / { part = "opening"; next }
    /^## / { section = substr($0, 4); part = ""; next }
    /^### / {
      subsection = substr($0, 5)
      part = ""
      if (!wanted(section, subsection)) next
      part = section
      text[part] = text[part] underlined(subsection, "-")
      next
    }
    part == "" || /^!\[/ { next }
    # A table row as its first cell and, indented below it, the others; the table head
    # and its rule left out.
    /^\|/ {
      if (++row <= 2) next
      cells = split(substr($0, 2, length($0) - 2), cell, /[ ]\|[ ]/)
      line = "  " trim(cell[1])
      rest = ""
      for (i = 2; i <= cells; i++)
        if (trim(cell[i]) != "") rest = rest (rest == "" ? "" : "; ") trim(cell[i])
      if (rest != "") line = line "\n      " rest
      text[part] = text[part] plain(line) "\n"
      next
    }
    { row = 0; text[part] = text[part] plain($0) "\n" }
    END {
      printf "%s", text["opening"]
      printf "%s", underlined("Zerlo on Windows", "=") text["On Windows"]
      printf "%s", underlined("Using Zerlo", "=") text["Using Zerlo"]
    }
  ' "$readme" | cat -s
} | sed 's/$/\r/'
