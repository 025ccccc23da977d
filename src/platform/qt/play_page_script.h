/*
 * Puts plays on a page and moves their tokens in the browser. One number per play, its time in
 * seconds, decides everything drawn: the script turns it into a step and a fraction of the move
 * into that step, then places the tokens. Buttons, swipes and arrow keys set a target that the
 * time runs towards, while seek() jumps there at once. Sections are matched to page.plays by
 * index, so markup and data must list the plays in the same order, and `page` must exist before
 * the script runs. Printing draws each step on a cloned court with its move finished.
 */
#pragma once

// The style sheet and script of the web page of plays. The script reads `page`:
//   {hold: seconds the first and last steps are held, move: seconds a move takes,
//    player: the uniform number whose view shows first (0: the whole team),
//    dim: the opacity of the other tokens in a player's view,
//    plays: [{steps: [{court: n, size: [width, height], notes: "…",
//                      tokens: [[name, drawing, left, top, width, height, startLeft, startTop], …],
//                      paths: [whole team's, player 1's, …, player 5's],
//                      players: [[his token's name or "", his ring's drawing or -1, "his moves"], …]}]}]}
// with places in the court's twips, back to front; drawings are "#s<n>", courts "#court<n>",
// paths the n-th group of the court's paths.

namespace velkaro {

// The court is limited in width so that its height fits the window: with --court-shape 2 and a
// window 790px high, (790 - 190) * 2 allows 1200px of width and so 600px of height, if that
// variable is the court's width over its height. The markup has to set it. Print hides main and
// shows .printout, so .printout must stand outside main or the sheets vanish with it. The script
// empties .moves when there is nothing to say, and the :empty rule then removes its margin too.
inline constexpr const char* PlayPageStyle = R"css(
:root { color-scheme: light; }
* { box-sizing: border-box; }
body { margin: 0; background: #e9e6e0; color: #1b1b1b; font: 16px/1.45 "DejaVu Sans", system-ui, sans-serif; }
main { max-width: 980px; margin: 0 auto; padding: 8px; }
h1 { font-size: 1.3em; margin: 8px 4px; }
.index ol { margin: 0 0 12px; padding-left: 2em; }
.index a { display: inline-block; padding: 6px 0; color: #134f9c; }
.play { background: #fff; border-radius: 6px; padding: 8px; margin: 0 0 16px; }
.play h2 { font-size: 1.2em; margin: 2px 4px 0; overflow-wrap: anywhere; }
.caption { margin: 0 4px 6px; color: #555; }
svg.court { display: block; width: 100%; height: auto; max-width: calc((100vh - 190px) * var(--court-shape));
            min-width: 280px; margin: 0 auto; touch-action: pan-y; user-select: none; -webkit-user-select: none; }
svg.defs { position: absolute; width: 0; height: 0; overflow: hidden; }
.bar { display: flex; justify-content: center; gap: 10px; margin: 8px 0 4px; }
.bar button { min-width: 64px; height: 44px; font: inherit; border: 1px solid #888; border-radius: 6px;
              background: #f7f7f7; color: #1b1b1b; }
.bar button:active { background: #ddd; }
.players { flex-wrap: wrap; gap: 4px; }
.players button { min-width: 38px; padding: 0 6px; }
.players button[aria-pressed="true"] { background: #d62814; border-color: #d62814; color: #fff; }
.players button[data-player="0"][aria-pressed="true"] { background: #444; border-color: #444; }
.moves { margin: 6px 4px 0; color: #b02010; font-weight: bold; overflow-wrap: anywhere; }
.moves:empty { display: none; }
.notes { margin: 6px 4px; white-space: pre-wrap; overflow-wrap: anywhere; }
.printout { display: none; }
@media print {
  body { background: #fff; }
  main { display: none; }
  .printout { display: block; }
  .sheet { break-after: page; page-break-after: always; }
  .sheet svg { display: block; width: 100%; height: auto; max-height: 80vh; }
  .sheet h2 { font-size: 14pt; margin: 0; }
  .sheet .caption { margin: 0 0 4pt; }
}
)css";

// Steps stand still at hold + k * move: with hold 1, move 2 and three steps that is 1, 3 and 5,
// and the end is 6. At 4 seconds `along` is 1.5, so the third step is half way in. Rounding
// `along` keeps 1.0000000000000002 from counting as the next move. draw() rebuilds the token layer
// only when step or player changes; appending in step order also restores the stacking. tick()
// clamps the time to the target, so its exact comparison does end the run. In schedule(),
// whichever of frame and timer comes first ticks, and the other does nothing.
inline constexpr const char* PlayPageScript = R"js(
"use strict";
(function () {
  const NS = "http://www.w3.org/2000/svg";
  const playbacks = [];
  let active = null;

  // Which step shows at `time` and how far the move into it has come, 0 to 1: the
  // first step is held, then each move takes page.move seconds, then the last is held.
  function frameAt(play, time) {
    const count = play.steps.length;
    const moves = count > 1 ? count - 1 : 1;
    const along = Math.round((time - page.hold) / page.move * 1e9) / 1e9;
    if (along <= 0)
      return count > 1 ? { step: 0, t: 1 } : { step: 0, t: 0 };
    const move = Math.min(Math.ceil(along) - 1, moves - 1);
    return { step: count > 1 ? move + 1 : 0, t: Math.min(along - move, 1) };
  }

  // When each step stands still at its own places.
  function stepTimes(play) {
    const count = play.steps.length;
    if (count === 1)
      return [0, page.hold + page.move];
    return play.steps.map((step, k) => page.hold + k * page.move);
  }

  function courtView(svg) {
    const layer = svg.querySelector(".tokens");
    layer.replaceChildren();
    return { svg: svg, floor: svg.querySelector(".floor"), paths: Array.from(svg.querySelector(".paths").children),
             layer: layer, ring: svg.querySelector(".ring"), tokens: new Map(), shown: -1, player: -1 };
  }

  function tokenOf(view, name) {
    let token = view.tokens.get(name);
    if (!token) {
      const g = document.createElementNS(NS, "g");
      g.setAttribute("class", "token");
      g.setAttribute("data-token", name);
      const drawing = document.createElementNS(NS, "use");
      // The token's box: what a tap hits.
      const box = document.createElementNS(NS, "rect");
      box.setAttribute("class", "box");
      box.setAttribute("fill", "none");
      g.append(drawing, box);
      token = { g: g, drawing: drawing, box: box };
      view.tokens.set(name, token);
    }
    return token;
  }

  // Step `k` of the play on the court of `view`, its move `t` of the way along, as the
  // player with uniform number `player` sees it (0: the whole team).
  function draw(view, play, k, t, player) {
    const step = play.steps[k];
    const his = player > 0 ? step.players[player - 1] : ["", -1, ""];
    if (view.shown !== k || view.player !== player) {
      view.shown = k;
      view.player = player;
      view.svg.setAttribute("viewBox", "0 0 " + step.size[0] + " " + step.size[1]);
      view.floor.setAttribute("href", "#court" + step.court);
      const paths = step.paths[player];
      view.paths.forEach((group, i) => { group.style.display = i === paths ? "" : "none"; });
      const shown = new Set();
      for (const [name, drawing, , , width, height] of step.tokens) {
        const token = tokenOf(view, name);
        token.drawing.setAttribute("href", "#s" + drawing);
        token.box.setAttribute("width", width);
        token.box.setAttribute("height", height);
        // His view fades the others only while he is on the court.
        if (his[0] !== "" && name !== his[0])
          token.g.setAttribute("opacity", page.dim);
        else
          token.g.removeAttribute("opacity");
        view.layer.appendChild(token.g);
        shown.add(name);
      }
      for (const [name, token] of view.tokens)
        if (!shown.has(name))
          token.g.remove();
      if (his[1] >= 0)
        view.ring.setAttribute("href", "#s" + his[1]);
      view.ring.style.display = his[1] >= 0 ? "" : "none";
    }
    for (const [name, , left, top, , , startLeft, startTop] of step.tokens) {
      const x = startLeft + (left - startLeft) * t;
      const y = startTop + (top - startTop) * t;
      const place = "translate(" + x.toFixed(2) + " " + y.toFixed(2) + ")";
      view.tokens.get(name).g.setAttribute("transform", place);
      if (name === his[0])
        view.ring.setAttribute("transform", place);
    }
  }

  function Playback(section, play) {
    this.play = play;
    this.view = courtView(section.querySelector("svg.court"));
    this.caption = section.querySelector(".caption");
    this.notes = section.querySelector(".notes");
    this.playButton = section.querySelector("button.play");
    this.moves = section.querySelector(".moves");
    this.viewButtons = Array.from(section.querySelectorAll("button.view"));
    this.player = page.player;
    this.times = stepTimes(play);
    this.end = this.times[this.times.length - 1] + page.hold;
    this.time = this.times[play.steps.length > 1 ? 0 : 1];
    this.target = null;
    this.last = null;
    this.captioned = "";
    section.querySelector("button.back").addEventListener("click", () => this.back());
    section.querySelector("button.forward").addEventListener("click", () => this.forward());
    this.playButton.addEventListener("click", () => this.toggle());
    // A second tap on his number goes back to the whole team.
    for (const button of this.viewButtons) {
      const number = Number(button.dataset.player);
      button.addEventListener("click", () => this.show(number === this.player ? 0 : number));
    }
    const mark = () => { active = this; };
    section.addEventListener("pointerdown", mark);
    section.addEventListener("focusin", mark);
    let touch = null;
    const court = section.querySelector("svg.court");
    court.addEventListener("touchstart", (e) => {
      touch = e.touches.length === 1 ? { x: e.touches[0].clientX, y: e.touches[0].clientY } : null;
    }, { passive: true });
    court.addEventListener("touchend", (e) => {
      if (!touch || e.changedTouches.length !== 1)
        return;
      const dx = e.changedTouches[0].clientX - touch.x;
      const dy = e.changedTouches[0].clientY - touch.y;
      touch = null;
      if (Math.abs(dx) > 40 && Math.abs(dx) > 1.5 * Math.abs(dy)) {
        active = this;
        if (dx < 0)
          this.forward();
        else
          this.back();
      }
    });
    this.render();
  }

  Playback.prototype.render = function () {
    const frame = frameAt(this.play, this.time);
    draw(this.view, this.play, frame.step, frame.t, this.player);
    const captioned = frame.step + " " + this.player;
    if (this.captioned !== captioned) {
      this.captioned = captioned;
      const step = this.play.steps[frame.step];
      this.caption.textContent = "Step " + (frame.step + 1) + " of " + this.play.steps.length;
      this.moves.textContent = this.player > 0 ? step.players[this.player - 1][2] : "";
      this.notes.textContent = step.notes;
      for (const button of this.viewButtons)
        button.setAttribute("aria-pressed", Number(button.dataset.player) === this.player ? "true" : "false");
    }
    const running = this.target !== null;
    this.playButton.textContent = running ? "Pause" : "Play";
    this.playButton.setAttribute("aria-pressed", running ? "true" : "false");
  };

  // Moves the time to `target` at the pace of the clock, then stops there.
  Playback.prototype.run = function (target) {
    const starting = this.target === null;
    this.target = target;
    if (starting) {
      this.last = null;
      this.schedule();
    }
    this.render();
  };

  // The next frame when the browser draws one; a timer keeps the time going where it
  // draws none (a headless browser).
  Playback.prototype.schedule = function () {
    let due = true;
    const next = () => {
      if (due) {
        due = false;
        this.tick(performance.now());
      }
    };
    requestAnimationFrame(next);
    setTimeout(next, 50);
  };

  Playback.prototype.tick = function (now) {
    if (this.target === null)
      return;
    if (this.last !== null) {
      const elapsed = (now - this.last) / 1000;
      this.time = this.target > this.time ? Math.min(this.target, this.time + elapsed)
                                          : Math.max(this.target, this.time - elapsed);
    }
    this.last = now;
    if (this.time === this.target)
      this.target = null;
    this.render();
    if (this.target !== null)
      this.schedule();
  };

  Playback.prototype.stop = function () {
    this.target = null;
    this.render();
  };

  Playback.prototype.toggle = function () {
    if (this.target !== null) {
      this.stop();
      return;
    }
    if (this.time >= this.end)
      this.time = 0;
    this.run(this.end);
  };

  Playback.prototype.forward = function () {
    // The first step's hold is the first step.
    const from = Math.max(this.time, this.times[0]);
    const next = this.times.find((time) => time > from + 1e-6);
    if (next !== undefined)
      this.run(next);
  };

  Playback.prototype.back = function () {
    const earlier = this.times.filter((time) => time < this.time - 1e-6);
    if (earlier.length > 0)
      this.run(earlier[earlier.length - 1]);
  };

  // The view of the player with this uniform number, or of the whole team (0).
  Playback.prototype.show = function (player) {
    this.player = player;
    this.render();
  };

  Playback.prototype.seek = function (time) {
    this.target = null;
    this.time = Math.max(0, Math.min(this.end, time));
    this.render();
  };

  document.addEventListener("keydown", (e) => {
    if (!active || e.altKey || e.ctrlKey || e.metaKey)
      return;
    if (e.key === "ArrowRight")
      active.forward();
    else if (e.key === "ArrowLeft")
      active.back();
    else if (e.key === " " && !(e.target instanceof HTMLButtonElement))
      active.toggle();
    else
      return;
    e.preventDefault();
  });

  // Printed: every step on a page of its own.
  window.addEventListener("beforeprint", () => {
    const printout = document.querySelector(".printout");
    printout.replaceChildren();
    document.querySelectorAll("section.play").forEach((section, p) => {
      const play = page.plays[p];
      const player = playbacks[p].player;
      play.steps.forEach((step, k) => {
        const sheet = document.createElement("div");
        sheet.className = "sheet";
        const name = document.createElement("h2");
        name.textContent = section.querySelector("h2").textContent;
        const caption = document.createElement("p");
        caption.className = "caption";
        caption.textContent = "Step " + (k + 1) + " of " + play.steps.length;
        const court = section.querySelector("svg.court").cloneNode(true);
        draw(courtView(court), play, k, 1, player);
        const moves = document.createElement("p");
        moves.className = "moves";
        moves.textContent = player > 0 ? step.players[player - 1][2] : "";
        const notes = document.createElement("p");
        notes.className = "notes";
        notes.textContent = step.notes;
        sheet.append(name, caption, court, moves, notes);
        printout.appendChild(sheet);
      });
    });
  });
  window.addEventListener("afterprint", () => document.querySelector(".printout").replaceChildren());

  document.querySelectorAll("section.play").forEach((section, p) => playbacks.push(new Playback(section, page.plays[p])));
  active = playbacks[0] || null;

  // For tests and scripts: show play `p` at `time` seconds, paused.
  window.velkaroPage = {
    seek: (time, p) => playbacks[p || 0].seek(time),
    state: (p) => {
      const playback = playbacks[p || 0];
      return { time: playback.time, step: frameAt(playback.play, playback.time).step + 1,
               playing: playback.target !== null, player: playback.player };
    },
  };
})();
)js";

} // namespace velkaro
