// The page's "Why?" panel: the analysis of each pass the program sends once the pass has
// ended (one JSON object, docs/explain.schema.json), in English beside the program's Italian
// words. It only shows what the analysis says: the sentences that explain come from the
// program, this script lays them out with the numbers they are about.
"use strict";

self.zerloWhy = (function () {
  // The program's verdict in English.
  const typeWords = { parabola: "parabola", ellisse: "ellipse", iperbole: "hyperbola" };
  function translateVerdict(verdict) {
    const found = /^(parabola|ellisse|iperbole)( non)? degenere$/.exec(verdict);
    if (!found) return "";
    return `${typeWords[found[1]]}, ${found[2] ? "not " : ""}degenerate`;
  }

  // Numbers of the geometry (double precision) to 7 significant digits.
  const number = (x) => String(Number(x.toPrecision(7))).replaceAll("-", "−");
  const point = ([x, y]) => `(${number(x)}, ${number(y)})`;
  // a·x + b·y + c = 0
  function line([a, b, c]) {
    const terms = [];
    for (const [value, name] of [[a, "x"], [b, "y"], [c, ""]]) {
      if (value === 0 && !(name === "" && terms.length === 0)) continue;
      const size = Math.abs(value);
      const written = name && size === 1 ? name : number(size) + (name ? "·" + name : "");
      terms.push(terms.length === 0 ? (value < 0 ? "−" : "") + written
                                    : (value < 0 ? " − " : " + ") + written);
    }
    return terms.join("") + " = 0";
  }
  // Numbers of the analysis with a minus sign; an exact number with every digit, or the
  // nearest 17.
  const minus = (text) => text.replaceAll("-", "−");
  const exact = (value) => (value.exact ? "" : "≈ ") + minus(value.value);

  function element(tag, text, className) {
    const made = document.createElement(tag);
    if (text !== undefined) made.textContent = text;
    if (className) made.className = className;
    return made;
  }
  // A text with the program's words marked as Italian.
  function withItalian(parts) {
    const paragraph = element("p");
    for (const part of parts) {
      if (typeof part === "string" || part instanceof Node) paragraph.append(part);
      else paragraph.append(Object.assign(element("q", part.it), { lang: "it" }));
    }
    return paragraph;
  }
  function list(items) {
    const made = element("ul");
    for (const item of items) made.append(item instanceof Node ? item : element("li", item));
    return made;
  }
  function item(...parts) {
    const made = element("li");
    made.append(...parts);
    return made;
  }
  const code = (text) => element("code", text);

  function coefficient(c) {
    const typed = c.typed === "" ? "nothing" : `“${c.typed}”`;
    if (c.reading === "missing") return item(code(c.name), ": nothing left on the line, read as 0");
    if (c.reading === "not_a_number") {
      return item(code(c.name), `: ${typed} does not begin a number, read as 0`);
    }
    if (c.overflow) {
      return item(code(c.name), `: ${typed} is beyond a single's range (±3.4 × 10³⁸): ` +
                  "the program stops with error 6");
    }
    const parts = [code(c.name), `: ${typed}, stored as `, code(minus(c.stored.shortest))];
    if (c.store_changed || c.read_changed) {
      parts.push(", exactly ", code(exact(c.stored.exact)));
      parts.push(c.store_changed ? " (changed by storing)" : "");
    } else {
      parts.push(" exactly");
    }
    return item(...parts);
  }

  function determinant(name, d) {
    const parts = [code(name), ": "];
    if (d.program) parts.push("the program's ", code(minus(d.program.shortest)), "; ");
    parts.push("exactly over the stored singles ", code(exact(d.exact_over_stored)));
    if (d.exact_over_typed) parts.push("; over the typed decimals ", code(exact(d.exact_over_typed)));
    return item(...parts);
  }

  function geometry(pass) {
    const g = pass.geometry;
    const rows = [];
    const add = (name, value) => rows.push(item(name + ": ", value));
    if (g.centre) add("centre", point(g.centre));
    if (g.vertex) add("vertex", point(g.vertex));
    if (g.axes.length) add("axes' directions", g.axes.map(point).join(" and "));
    if (g.rotation_degrees !== null && pass.kind !== "circle") {
      add("rotation", number(g.rotation_degrees) + "°");
    }
    if (g.semi_major !== null) {
      if (pass.kind === "circle") add("radius", number(g.semi_major));
      else add("semi-axes", number(g.semi_major) + " and " + number(g.semi_minor));
    }
    if (g.focal_distance !== null) add("focal distance", number(g.focal_distance));
    if (g.foci.length) add(g.foci.length === 1 ? "focus" : "foci", g.foci.map(point).join(" and "));
    if (g.eccentricity !== null) add("eccentricity", number(g.eccentricity));
    if (g.directrices.length) {
      add(g.directrices.length === 1 ? "directrix" : "directrices", g.directrices.map(line).join("; "));
    }
    if (g.asymptotes.length) add("asymptotes", g.asymptotes.map(line).join("; "));
    if (g.lines.length) add(g.lines.length === 1 ? "the line" : "the lines", g.lines.map(line).join("; "));
    if (g.canonical_form) add("canonical form", code(g.canonical_form));
    return list(rows);
  }

  function scan(s) {
    const sentences = [`${s.lit} grid points lit, ${s.lit_on_screen} of them on the screen.`];
    if (s.has_curve) {
      if (!s.enters_frame) {
        sentences.push("The true curve does not enter the frame (X and Y from −10 to 10).");
      } else if (s.length_in_frame === 0) {
        sentences.push(s.point_missed ? "The point has no lit pixel near it."
                                      : "The point has a lit pixel near it.");
      } else {
        sentences.push(`Of the true curve inside the frame (length ${number(s.length_in_frame)}), ` +
                       `${number(s.missed_length)} has no lit pixel near it.`);
      }
    }
    const items = sentences.map((text) => element("li", text));
    for (const part of s.missed) {
      items.push(element("li", `The scan missed ${point(part.from)} to ${point(part.to)} ` +
                               `(length ${number(part.length)}), because ${part.reason_text}` +
                               (part.reason === "steep" ? ` (up to ${number(part.steepest)} per step)` : "") +
                               "."));
    }
    if (s.has_curve && s.leaves_frame) {
      items.push(element("li", "The curve goes on outside the frame, where the scan never looks."));
    }
    return list(items);
  }

  // One line on the pass: its verdict and what it is exactly.
  function headline(pass) {
    const parts = [`Pass ${pass.pass}: `];
    if (!pass.finite || !pass.verdict || !pass.verdict.program) {
      parts.push(pass.stop ? "stopped before the verdict" : "no verdict");
    } else {
      parts.push({ it: pass.verdict.program }, ` (${translateVerdict(pass.verdict.program)})`);
    }
    if (pass.finite) parts.push(` — exactly ${pass.kind_name}`);
    return parts;
  }

  function passSection(pass) {
    const section = element("details", undefined, "why-pass");
    const summary = element("summary");
    summary.append(...withItalian(headline(pass)).childNodes);
    section.append(summary);
    section.dataset.pass = pass.pass;
    section.append(withItalian(["The line typed: ", code(pass.line)]));
    if (pass.stop) section.append(element("p", `The run stopped in this pass: ${pass.stop}.`));
    if (pass.why && pass.why.length) section.append(list(pass.why));

    section.append(element("h3", "The six numbers"), list(pass.coefficients.map(coefficient)));
    if (!pass.finite) return section;

    section.append(element("h3", "The verdict"));
    const v = pass.verdict;
    const verdicts = [];
    if (v.program) verdicts.push(item("the program said ", verdictWords(v.program)));
    verdicts.push(item("exact arithmetic over the stored singles says ", verdictWords(v.exact_over_stored)));
    if (v.exact_over_typed) {
      verdicts.push(item("over the typed decimals ", verdictWords(v.exact_over_typed)));
    }
    section.append(list(verdicts));
    section.append(list([determinant("det2", pass.det2), determinant("det3", pass.det3)]));
    const notes = [...pass.det2.notes.map((note) => "det2: " + note),
                   ...pass.det3.notes.map((note) => "det3: " + note)];
    if (notes.length) section.append(list(notes));

    let kindLine = `The curve: ${pass.kind_name}`;
    if (pass.kind_of_typed && pass.kind_of_typed !== pass.kind) {
      kindLine += " (of the stored singles)";
    }
    section.append(element("h3", kindLine), geometry(pass));
    section.append(element("h3", "The scan"), scan(pass.scan));
    return section;
  }
  function verdictWords(verdict) {
    const words = document.createDocumentFragment();
    words.append(Object.assign(element("q", verdict), { lang: "it" }),
                 ` (${translateVerdict(verdict)})`);
    return words;
  }

  // The panel: `details`, whose summary ends in `latest`, and the passes in `passes`.
  let panel = null;
  function attach(elements) {
    panel = elements;
    clear();
  }
  function clear() {
    if (!panel) return;
    panel.passes.replaceChildren(element("p", "Once a curve has been drawn, this says what " +
      "the program computed from the numbers typed, why it named the curve as it did, what " +
      "the curve is exactly, and where the scan missed it.", "hint"));
    panel.latest.replaceChildren();
  }
  // The panel keeps the latest passes; a run of hundreds would otherwise grow the page.
  const keptPasses = 50;
  function add(pass) {
    if (!panel) return;
    if (!panel.passes.querySelector(".why-pass")) panel.passes.replaceChildren();
    for (const open of panel.passes.querySelectorAll(".why-pass[open]")) open.open = false;
    const section = passSection(pass);
    section.open = true;
    panel.passes.append(section);
    const kept = panel.passes.querySelectorAll(".why-pass");
    if (kept.length > keptPasses) {
      kept[0].remove();
      let note = panel.passes.querySelector(".why-dropped");
      if (!note) {
        note = element("p", "", "hint why-dropped");
        panel.passes.prepend(note);
      }
      note.textContent = `Passes 1 to ${pass.pass - keptPasses} are no longer shown here.`;
    }
    panel.latest.replaceChildren(" — ", ...withItalian(headline(pass)).childNodes);
  }

  return { attach, clear, add, translateVerdict };
})();
