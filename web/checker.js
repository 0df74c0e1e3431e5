// The question-file checker on the page: every file the user opens is checked by the
// program's own checker (as --check does), its findings listed in Japanese and
// English (shown as the page's other English texts are), and a file in UTF-8 or with line feeds alone is offered a conversion to
// what the program reads, done only when asked, then put in the program's folder in
// place of the file and offered for download. Loaded after page.js, before tfquiz.js.
"use strict";

(function () {
  const kQuestionDirectory = "/files/";
  const panel = document.createElement("section");
  panel.id = "checker";
  panel.setAttribute("aria-live", "polite");
  panel.setAttribute("aria-label", "問題ファイルの確認 / question file check");
  // Below the status line, in sight beside the picture (the help stays folded).
  document.getElementById("status").after(panel);

  let ready = false;
  const waiting = [];
  const previousInitialized = Module.onRuntimeInitialized;
  Module.onRuntimeInitialized = function () {
    if (previousInitialized) previousInitialized.call(this);
    ready = true;
    for (const job of waiting.splice(0)) job();
  };
  const whenReady = (job) => (ready ? job() : waiting.push(job));

  // Calls an exported function of the program on bytes; returns its JSON, parsed.
  function callOnBytes(name, bytes) {
    const at = Module._malloc(Math.max(1, bytes.length));
    Module.HEAPU8.set(bytes, at);
    const result = Module["_" + name](at, bytes.length);
    Module._free(at);
    const json = Module.UTF8ToString(result);
    Module._free(result);
    return JSON.parse(json);
  }
  function convertedBytes() {
    const at = Module._tfConvertedBytes();
    return Module.HEAPU8.slice(at, at + Module._tfConvertedSize());
  }

  function line(parent, japanese, english, className) {
    const item = document.createElement("li");
    if (className) item.className = className;
    item.append(japanese + " ");
    item.append(englishText(english));
    parent.append(item);
    return item;
  }

  function englishText(english) {
    const translation = document.createElement("span");
    translation.className = "en";
    translation.lang = "en";
    translation.textContent = english;
    return translation;
  }

  function button(parent, label, action) {
    const control = document.createElement("button");
    control.type = "button";
    control.append(label[0] + " ", englishText(label[1]));
    control.addEventListener("click", action);
    parent.append(control);
    return control;
  }

  function offerDownload(parent, name, bytes) {
    const link = document.createElement("a");
    link.href = URL.createObjectURL(new Blob([bytes], { type: "application/octet-stream" }));
    link.download = name;
    link.append("「" + name + "」を保存 ", englishText("Download " + name));
    parent.append(" ", link);
  }

  // Lists a file's findings and the conversions it may want, in an entry of its own;
  // after a conversion, the converted file's, below what the conversions did (notes).
  function report(name, bytes, notes = []) {
    const { check, text } = callOnBytes("tfCheckQuestionFile", bytes);
    const entry = document.createElement("div");
    entry.className = "checked-file";
    entry.dataset.name = name;
    const title = document.createElement("p");
    title.append("「" + name + "」: " + (check.status === 0 ? check.questions + " 問 " : "読めません "),
      englishText(check.status === 0 ? "(questions: " + check.questions + ")" : "(does not load)"));
    entry.append(title);
    const findings = document.createElement("ul");
    entry.append(findings);
    for (const note of notes) line(findings, note.japanese, note.english, note.className);
    // Where it is: the question's number and the line of the file its field begins on.
    const place = (finding) => [finding.question > 0 ? "問題 " + finding.question : "",
      finding.line > 0 ? finding.line + " 行目" : ""].filter(Boolean).join("、");
    const placeEnglish = (finding) => [finding.question > 0 ? "question " + finding.question : "",
      finding.line > 0 ? "line " + finding.line : ""].filter(Boolean).join(", ");
    const numbered = (finding, words) => (place(finding) ? place(finding) + ": " : "") + words;
    const numberedEnglish = (finding, words) => "(" + (placeEnglish(finding) ? placeEnglish(finding) + ": " : "") + words + ")";
    if (check.failure) {
      const at = check.failure.line > 0 ? check.failure.line + " 行目: " : "";
      const atEnglish = check.failure.line > 0 ? "line " + check.failure.line + ": " : "";
      line(findings, at + check.failure.japanese, "(" + atEnglish + check.failure.english + ")", "failure");
    }
    for (const finding of check.findings) {
      line(findings, numbered(finding, finding.japanese), numberedEnglish(finding, finding.english), "finding");
    }
    const replace = (converted, what, missing = []) => {
      // Where the page put the file: under a name the program can open.
      const stored = window.tfquiz.renamed[name] || name;
      Module.FS.writeFile(kQuestionDirectory + stored, converted);
      // Kept in the browser as converted (web/kept-files.js).
      document.dispatchEvent(new CustomEvent("tfquiz:file-stored", { detail: { name: stored, original: name, bytes: converted } }));
      report(name, converted, [
        ...notes,
        {
          japanese: "「" + name + "」を" + what.japanese + "しました。",
          english: "(" + name + ": " + what.english + ".)",
          className: "converted",
        },
        ...missing,
      ]);
    };
    if (text.utf8) {
      const offer = line(findings, "UTF-8 で書かれているようです。このままでは別の文字になります。",
        "(It looks like UTF-8, which the program shows as other characters.)", "utf8");
      const convert = button(offer, ["Shift-JIS に変換", "Convert to Shift-JIS"], () => {
        convert.disabled = true;
        const result = callOnBytes("tfConvertToShiftJis", bytes);
        if (!result.converted) return;
        const missing = result.unconvertible.map((character) => ({
          japanese: character.line + " 行目の「" + character.character + "」(" + character.codePoint +
            ") は Shift-JIS にないので ？ にしました。",
          english: "(line " + character.line + ": " + character.codePoint + " has no Shift-JIS form; it became ？)",
          className: "unconvertible",
        }));
        replace(convertedBytes(), { japanese: "Shift-JIS に変換", english: "converted to Shift-JIS" }, missing);
      });
    }
    if (text.bareLineFeeds) {
      const offer = line(findings, "改行が LF だけです。問題と解答の組がずれることがあります。",
        "(Its lines end in LF alone; the program expects CR LF.)", "line-feeds");
      const convert = button(offer, ["改行を CR LF に", "Convert line ends to CR LF"], () => {
        convert.disabled = true;
        callOnBytes("tfConvertToCrLf", bytes);
        replace(convertedBytes(), { japanese: "CR LF の改行に", english: "line ends made CR LF" });
      });
    }
    if (notes.length > 0) offerDownload(entry, name, bytes);
    const previous = panel.querySelector(`.checked-file[data-name="${CSS.escape(name)}"]`);
    if (previous) previous.replaceWith(entry);
    else panel.append(entry);
  }

  async function check(file) {
    // The names page.js refuses stay unchecked too.
    if (!file || /[\/\\]/.test(file.name) || ["", ".", ".."].includes(file.name)) return;
    const bytes = new Uint8Array(await file.arrayBuffer());
    whenReady(() => report(file.name, bytes));
  }
  // In the capture phase: page.js empties the picker in its own handler.
  document.addEventListener("change", (event) => {
    if (event.target.id === "file-picker") for (const file of event.target.files) check(file);
  }, true);
  document.addEventListener("drop", (event) => {
    for (const file of event.dataTransfer?.files || []) check(file);
  }, true);
})();
