// A scrolling view of text lines that keeps only the newest ones. Lines are
// shown in batches once a second, each batch one text block, and the batches
// of every view together, so that a busy line costs the page one rendering
// of its views a second; a line may be marked to stand out.
"use strict";

class LineView {
  static periodMs = 1000;
  // The views with lines waiting, shown when the period is up.
  static waiting = new Set();

  constructor(element, kept) {
    this.element = element;
    this.kept = kept;
    this.pending = []; // { text, marked }
    this.lines = 0; // lines in the element
    this.held = false; // while held the view stands still and new lines are not kept
  }

  add(text, marked = false) {
    if (this.held) return;
    this.pending.push({ text, marked });
    if (this.pending.length > this.kept) this.pending.splice(0, this.pending.length - this.kept);
    if (LineView.waiting.size === 0) setTimeout(() => LineView.showWaiting(), LineView.periodMs);
    LineView.waiting.add(this);
  }

  // The lines shown and waiting, oldest first.
  text() {
    this.show(this.atEnd());
    this.keepAtEnd();
    return this.element.textContent;
  }

  // Every view first read, then written, then scrolled: the browser lays
  // the page out once for all of them.
  static showWaiting() {
    const views = [...LineView.waiting];
    LineView.waiting.clear();
    const atEnd = views.map((view) => view.atEnd());
    views.forEach((view, i) => view.show(atEnd[i]));
    views.forEach((view) => view.keepAtEnd());
  }

  atEnd() {
    const view = this.element;
    return view.scrollTop + view.clientHeight >= view.scrollHeight - 4;
  }

  // The waiting lines into the element, the oldest beyond the kept out; a
  // view that was scrolled to its end is to stay there.
  show(atEnd) {
    if (this.pending.length === 0) return;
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
    const view = this.element;
    view.append(blocks);
    while (this.lines > this.kept) {
      this.lines -= Number(view.firstChild.dataset.lines);
      view.firstChild.remove();
    }
    this.toEnd = atEnd;
  }

  keepAtEnd() {
    if (!this.toEnd) return;
    this.toEnd = false;
    this.element.scrollTop = this.element.scrollHeight;
  }
}
