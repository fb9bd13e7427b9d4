// A scrolling view of text lines that keeps only the newest ones. Lines are
// shown in batches a few times a second, each batch one text block, so that
// a busy line costs the page little; a line may be marked to stand out.
"use strict";

class LineView {
  constructor(element, kept, periodMs = 1000) {
    this.element = element;
    this.kept = kept;
    this.periodMs = periodMs;
    this.pending = []; // { text, marked }
    this.lines = 0; // lines in the element
    this.held = false; // while held the view stands still and new lines are not kept
  }

  add(text, marked = false) {
    if (this.held) return;
    this.pending.push({ text, marked });
    if (this.pending.length > this.kept) this.pending.splice(0, this.pending.length - this.kept);
    if (this.pending.length === 1) setTimeout(() => this.flush(), this.periodMs);
  }

  // The lines shown and waiting, oldest first.
  text() {
    this.flush();
    return this.element.textContent;
  }

  flush() {
    if (this.pending.length === 0) return;
    const view = this.element;
    const atEnd = view.scrollTop + view.clientHeight >= view.scrollHeight - 4;
    const blocks = document.createDocumentFragment();
    let run = [];
    const close = (marked) => {
      if (run.length === 0) return;
      const block = document.createElement("div");
      if (marked) block.className = "marked";
      block.textContent = run.join("\n");
      block.dataset.lines = run.length;
      blocks.append(block);
      run = [];
    };
    for (const line of this.pending) {
      if (line.marked) {
        close(false);
        run.push(line.text);
        close(true);
      } else {
        run.push(line.text);
      }
    }
    close(false);
    this.lines += this.pending.length;
    this.pending = [];
    view.append(blocks);
    while (this.lines > this.kept) {
      this.lines -= Number(view.firstChild.dataset.lines);
      view.firstChild.remove();
    }
    if (atEnd) view.scrollTop = view.scrollHeight;
  }
}
