// The page's side of the game: its windows, menus and keys, the board view
// that shows the pixels the game makes, the messages, and the reading of
// the level files from the site. Every text from outside (a level file) is
// read as bytes and handed to the game; nothing of it becomes markup.
'use strict';

(function () {
    // The frame of a window: 3 pixels round it, the title bar of 18 and, on
    // the main window, the menu bar of 20 (vrangsti.css).
    const FrameAcross = 6;
    const FrameDownMain = 44;
    const FrameDownRules = 24;
    const ViewFrame = 1;
    // The main window's place on the page, which a desktop would choose.
    const MainLeft = 24;
    const MainTop = 24;
    // The most bytes of pixels handed over at once: the board is made in
    // bands of rows, so the heap holds no picture of the whole part in sight.
    const BandBytes = 1 << 20;
    const NoSuchFile = -1;
    const NoFile = -2;

    const page = {
        ratio: 1,
        active: null,  // the window that takes the keys
        ending: false,  // the game ends when the message is closed
        ended: false,
        main: null,
        rules: null,
        message: null,
        menu: null,
        levels: null,  // the folder of the levels, or null when there is none
        sight: null,  // the part of the drawing area the canvas shows
        sizes: null,  // of the main window and the view, as the game set them
        cell: null,  // the player's, in the drawing area
        shown: false,
    };

    function px(twips) {
        return Module._vrangsti_pixels_x(twips);
    }

    function py(twips) {
        return Module._vrangsti_pixels_y(twips);
    }

    function element(kind, className, parent) {
        const made = document.createElement(kind);
        if (className) {
            made.className = className;
        }
        if (parent) {
            parent.appendChild(made);
        }
        return made;
    }

    function place(node, left, top, width, height) {
        node.style.left = left + 'px';
        node.style.top = top + 'px';
        if (width !== undefined) {
            node.style.width = width + 'px';
            node.style.height = height + 'px';
        }
    }

    // The levels come from the page's own folder, or from the folder that
    // ?levels= names on the same site; any other is no folder at all.
    function levelsFolder() {
        const asked = new URLSearchParams(location.search).get('levels');
        try {
            const folder = new URL(asked === null ? './' : asked.replace(/\/*$/, '/'), location.href);
            if (folder.origin !== location.origin) {
                return null;
            }
            folder.search = '';
            folder.hash = '';
            return folder;
        } catch (error) {
            return null;
        }
    }

    // One level file, read anew by a request at every load: synchronous, so
    // that the load runs to its end inside the event that started it. The
    // bytes go into the game's room as they are.
    Module.readLevel = function (name, limit) {
        if (page.levels === null) {
            return NoSuchFile;
        }
        const request = new XMLHttpRequest();
        try {
            request.open('GET', new URL(encodeURIComponent(name), page.levels).href, false);
            request.overrideMimeType('text/plain; charset=x-user-defined');
            request.setRequestHeader('Cache-Control', 'no-cache');
            request.setRequestHeader('Pragma', 'no-cache');
            request.send();
        } catch (error) {
            return NoFile;
        }
        if (request.status === 404 || request.status === 410) {
            return NoSuchFile;
        }
        if (request.status !== 200) {
            return NoFile;
        }
        const text = request.responseText;
        const length = Math.min(text.length, limit);
        const room = Module._vrangsti_level_room(length);
        const bytes = HEAPU8;
        for (let i = 0; i < length; ++i) {
            bytes[room + i] = text.charCodeAt(i) & 0xff;
        }
        return length;
    };

    // ---- Windows

    function makeWindow(className, title, closing) {
        const frame = element('div', 'window ' + className, document.body);
        const bar = element('div', 'title', frame);
        const icon = element('img', '', bar);
        icon.src = 'icon.png';
        icon.alt = '';
        element('span', '', bar).textContent = title;
        if (closing) {
            const close = element('button', '', bar);
            close.textContent = '\u2715';
            close.tabIndex = -1;
            close.addEventListener('click', (event) => {
                event.stopPropagation();
                closing();
            });
        }
        const win = {frame: frame, bar: bar};
        frame.addEventListener('mousedown', () => activate(win));
        return win;
    }

    let front = 10;

    function activate(win) {
        if (page.ended || (page.message && win !== page.message)) {
            return;
        }
        for (const other of [page.main, page.rules, page.message]) {
            if (other) {
                other.frame.classList.toggle('active', other === win);
            }
        }
        // A message stays over the shade that keeps the other windows from
        // the pointer.
        win.frame.style.zIndex = win === page.message ? '950' : String(++front);
        page.active = win;
    }

    // ---- The main window

    function makeMain() {
        const win = makeWindow('main', 'Vrangsti', endProgram);
        win.frame.hidden = true;
        const bar = element('div', 'menubar', win.frame);
        menuTitle(bar, 'Fil', [
            ['Nytt spill', () => play(Module._vrangsti_new_game)],
            ['Start level på nytt', () => play(Module._vrangsti_restart_level)],
            null,
            ['Avslutt', endProgram],
        ]);
        menuTitle(bar, 'Hjelp', [
            ['Hvordan spiller jeg dette spillet?', showRules],
            ['Om spillet', () => showMessage('Dette spillet ble lagdt av Brumlevik', 'Info om spill')],
        ]);
        win.inside = element('div', 'inside', win.frame);
        win.content = element('div', 'content', win.inside);
        // Line1 in the 3-D shadow colour on the inside area's top row, Line2
        // in the highlighted-text colour on the row 10 twips below it.
        win.line2 = element('div', 'line', win.content);
        win.line2.style.top = py(10) + 'px';
        win.line2.style.background = '#ffffff';
        win.line1 = element('div', 'line', win.content);
        win.line1.style.top = '0px';
        win.line1.style.background = '#a0a0a0';
        win.view = element('div', 'view', win.content);
        win.canvas = element('canvas', '', win.view);
        win.inside.addEventListener('scroll', () => paintSight(false));
        return win;
    }

    // The window, the view and the inside area at the sizes the game set;
    // a window larger than the page is cut to it and its inside scrolls.
    function layoutMain(sizes) {
        const win = page.main;
        // (No destructuring here: emscripten's minifier of this age mangles it.)
        const outerWidth = sizes[0];
        const outerHeight = sizes[1];
        const viewWidth = sizes[2];
        const viewHeight = sizes[3];
        const insideWidth = Math.max(outerWidth - FrameAcross, 0);
        const insideHeight = Math.max(outerHeight - FrameDownMain, 0);
        const roomWidth = Math.max(window.innerWidth - MainLeft - 8, 100);
        const roomHeight = Math.max(window.innerHeight - MainTop - 8, 100);
        const width = Math.min(outerWidth, roomWidth);
        const height = Math.min(outerHeight, roomHeight);
        place(win.frame, MainLeft, MainTop, width, height);
        win.inside.classList.toggle('scrolls', width < outerWidth || height < outerHeight);
        place(win.inside, 0, 0, width - FrameAcross, height - FrameDownMain);
        win.inside.style.position = 'relative';
        place(win.content, 0, 0, insideWidth, insideHeight);
        // The lines reach to the window's outer width, past the inside.
        win.line1.style.width = outerWidth + 'px';
        win.line2.style.width = outerWidth + 'px';
        win.area = {
            left: px(120) + ViewFrame,
            top: py(120) + ViewFrame,
            width: Math.max(viewWidth - 2 * ViewFrame, 0),
            height: Math.max(viewHeight - 2 * ViewFrame, 0),
        };
        place(win.view, px(120), py(120), viewWidth, viewHeight);
    }

    // ---- The board view

    // The part of the drawing area in sight, in its own pixels.
    function sightOf(win) {
        const inside = win.inside;
        const left = Math.max(inside.scrollLeft - win.area.left, 0);
        const top = Math.max(inside.scrollTop - win.area.top, 0);
        const right = Math.min(inside.scrollLeft + inside.clientWidth - win.area.left, win.area.width);
        const bottom = Math.min(inside.scrollTop + inside.clientHeight - win.area.top, win.area.height);
        return {left: left, top: top, width: Math.max(right - left, 0), height: Math.max(bottom - top, 0)};
    }

    function paintPart(part) {
        const sight = page.sight;
        const left = Math.max(part.left, sight.left);
        const top = Math.max(part.top, sight.top);
        const right = Math.min(part.left + part.width, sight.left + sight.width);
        const bottom = Math.min(part.top + part.height, sight.top + sight.height);
        if (right <= left || bottom <= top) {
            return;
        }
        const f = page.ratio;
        const context = page.main.canvas.getContext('2d');
        const width = (right - left) * f;
        const rows = Math.max(1, Math.floor(BandBytes / 4 / width));
        for (let y = top * f; y < bottom * f; y += rows) {
            const height = Math.min(rows, bottom * f - y);
            const pixels = Module._vrangsti_render(left * f, y, width, height, f);
            const data = new Uint8ClampedArray(HEAPU8.buffer, pixels, width * height * 4);
            context.putImageData(new ImageData(data, width, height), (left - sight.left) * f, y - sight.top * f);
        }
    }

    // The canvas as large as the part in sight and no larger, painted whole.
    function paintSight(always) {
        const win = page.main;
        const sight = sightOf(win);
        const old = page.sight;
        if (!always && old && old.left === sight.left && old.top === sight.top && old.width === sight.width &&
            old.height === sight.height) {
            return;
        }
        page.sight = sight;
        const canvas = win.canvas;
        place(canvas, sight.left, sight.top, sight.width, sight.height);
        canvas.width = sight.width * page.ratio;
        canvas.height = sight.height * page.ratio;
        paintPart(sight);
    }

    // The least scroll that shows the player's whole cell.
    function follow(win, cell) {
        if (cell.width <= 0) {
            return;
        }
        const inside = win.inside;
        const reveal = (value, first, last, length) => {
            if (first < value) {
                return first;
            }
            if (last >= value + length) {
                return last + 1 - length;
            }
            return value;
        };
        inside.scrollLeft = reveal(inside.scrollLeft, win.area.left + cell.left,
                                   win.area.left + cell.left + cell.width - 1, inside.clientWidth);
        inside.scrollTop = reveal(inside.scrollTop, win.area.top + cell.top,
                                  win.area.top + cell.top + cell.height - 1, inside.clientHeight);
    }

    function numbers(pointer, count) {
        return Array.from(HEAP32.subarray(pointer >> 2, (pointer >> 2) + count));
    }

    // After every call of the game: the windows fitted when it sized them,
    // the view kept on the player, and the pixels that changed painted.
    function afterGame() {
        if (page.ended) {
            return;
        }
        const sizes = numbers(Module._vrangsti_sizes(), 5);
        const changes = numbers(Module._vrangsti_changes(), 8);
        const win = page.main;
        let whole = false;
        if (sizes[4]) {
            page.sizes = sizes;
            layoutMain(sizes);
            whole = true;
        }
        if (!page.shown) {
            if (page.ending) {
                return;  // the first level did not load: the window never shows
            }
            page.shown = true;
            win.frame.hidden = false;
            activate(win);
        }
        page.cell = {left: changes[4], top: changes[5], width: changes[6], height: changes[7]};
        follow(win, page.cell);
        const sight = sightOf(win);
        const old = page.sight;
        if (whole || !old || old.left !== sight.left || old.top !== sight.top || old.width !== sight.width ||
            old.height !== sight.height) {
            paintSight(true);
        } else {
            paintPart({left: changes[0], top: changes[1], width: changes[2], height: changes[3]});
        }
    }

    function play(command) {
        if (page.ended) {
            return;
        }
        command();
        afterGame();
    }

    // ---- Menus

    function closeMenu() {
        if (page.menu) {
            page.menu.list.remove();
            page.menu.title.classList.remove('open');
            page.menu = null;
        }
    }

    function openMenu(title, items, hovered) {
        closeMenu();
        const list = element('div', 'menu', document.body);
        const box = title.getBoundingClientRect();
        place(list, Math.round(box.left), Math.round(box.bottom));
        for (const item of items) {
            if (item === null) {
                element('hr', '', list);
                continue;
            }
            const entry = element('div', '', list);
            entry.textContent = item[0];
            entry.addEventListener('mousedown', (event) => event.stopPropagation());
            entry.addEventListener('click', () => {
                closeMenu();
                item[1]();
            });
        }
        list.addEventListener('mousedown', (event) => event.stopPropagation());
        title.classList.add('open');
        page.menu = {title: title, list: list, hovered: hovered};
    }

    function menuTitle(bar, text, items) {
        const title = element('div', '', bar);
        title.textContent = text;
        title.addEventListener('mousedown', (event) => {
            event.stopPropagation();
            activate(page.main);
            // A press on the open menu's title closes it, unless the pointer
            // has only just opened it on its way there.
            if (page.menu && page.menu.title === title && !page.menu.hovered) {
                closeMenu();
            } else if (page.menu && page.menu.title === title) {
                page.menu.hovered = false;
            } else {
                openMenu(title, items, false);
            }
        });
        title.addEventListener('mouseenter', () => {
            if (page.menu && page.menu.title !== title) {
                openMenu(title, items, true);
            }
        });
    }

    // ---- The rules window

    function makeRules() {
        const win = makeWindow('rules', 'Regler', () => {
            win.frame.remove();
            page.rules = null;
            if (page.active === win) {
                page.active = null;
                activate(page.main);
            }
        });
        win.inside = element('div', 'inside', win.frame);
        const inside = win.inside;
        place(inside, 0, 0, px(4875), py(2775));
        const heading = element('div', 'heading', inside);
        heading.textContent = 'Hvordan spille spillet:';
        place(heading, px(720), py(120), px(3855), py(375));
        const text = element('div', 'text', inside);
        text.textContent = 'Målet i dette spillet er å komme til den svarte flekken mitt på brettet. ' +
            'Du er den røde sirkelen. Du kan bevege deg i den retningen pilen viser i begynnelsen. ' +
            'Når du beveger deg kommer du til en ny pil. Du kan enten gå videre den samme veien eller ' +
            'trykke på Enter. Da vil du reise i den retningen den nye pilen viser. Du kan ikke gå ' +
            'utenfor brettet. Du går med Ctrl - knappen';
        place(text, px(720), py(600), px(3975), py(1455));
        const picture = element('img', '', inside);
        picture.src = 'icon.png';
        picture.alt = '';
        place(picture, px(0), py(1080), 32, 32);
        const ok = element('button', '', inside);
        ok.textContent = 'Ok';
        ok.tabIndex = -1;
        place(ok, px(1800), py(2160), px(1335), py(495));
        win.press = () => hideRules(win);
        ok.addEventListener('click', win.press);
        place(win.frame, 0, 0, px(4875) + FrameAcross, py(2775) + FrameDownRules);
        // The text was written for a small dialog font: where the page's is
        // larger, it steps down until the whole of it fits its box.
        for (let size = 11; size > 5 && text.scrollHeight > text.clientHeight; size -= 0.5) {
            text.style.fontSize = size + 'px';
        }
        return win;
    }

    function hideRules(win) {
        win.frame.hidden = true;
        if (page.active === win) {
            page.active = null;
            activate(page.main);
        }
    }

    // Beside the main window: at its left edge plus its outer width, and
    // 265 twips below its top edge.
    function showRules() {
        if (!page.rules) {
            page.rules = makeRules();
        }
        const main = page.main.frame.getBoundingClientRect();
        const outline = 1;  // the window's outline lies outside its box
        place(page.rules.frame, main.left + main.width + 2 * outline, main.top + py(265));
        page.rules.frame.hidden = false;
        activate(page.rules);
    }

    // ---- Messages and the end

    function showMessage(text, title) {
        closeMenu();
        const shade = element('div', 'shade', document.body);
        const win = makeWindow('message', title, null);
        win.shade = shade;
        const inside = element('div', 'inside', win.frame);
        const says = element('div', 'says', inside);
        element('div', 'icon', says).textContent = 'i';
        element('div', '', says).textContent = text;
        const ok = element('button', '', inside);
        ok.textContent = 'OK';
        ok.tabIndex = -1;
        win.press = () => closeMessage(win);
        ok.addEventListener('click', win.press);
        win.previous = page.active;
        page.message = win;
        win.frame.style.visibility = 'hidden';
        const box = win.frame.getBoundingClientRect();
        place(win.frame, Math.round((window.innerWidth - box.width) / 2),
              Math.round((window.innerHeight - box.height) / 3));
        win.frame.style.visibility = '';
        activate(win);
    }
    Module.showMessage = showMessage;

    function closeMessage(win) {
        win.frame.remove();
        win.shade.remove();
        page.message = null;
        if (page.ending) {
            endPage();
        } else if (win.previous && win.previous.frame.isConnected && !win.previous.frame.hidden) {
            activate(win.previous);
        }
    }

    // The game ends at once, or, when a message is open, once it is closed.
    function endProgram() {
        if (page.message) {
            page.ending = true;
        } else {
            endPage();
        }
    }
    Module.endProgram = endProgram;

    // A page cannot close its tab: it says that the game has ended and takes
    // no more input.
    function endPage() {
        page.ending = true;
        page.ended = true;
        closeMenu();
        document.body.replaceChildren();
        element('p', 'ended', document.body).textContent = 'Spillet er avsluttet. Du kan lukke denne fanen.';
    }

    // ---- Keys

    function keyDown(event) {
        if (page.ended) {
            event.preventDefault();
            return;
        }
        const win = page.active;
        if (win && (win === page.message || win === page.rules)) {
            // The window's one button has the focus: Enter and Space press
            // it; the rules window takes no other key.
            // A message box closes on Escape too, as the desktop's does; the
            // repeats of a held key do not close a message that came up
            // under it.
            if (event.key === 'Enter' || event.key === ' ' || (win === page.message && event.key === 'Escape')) {
                event.preventDefault();
                if (!event.repeat || win === page.rules) {
                    win.press();
                }
            }
            return;
        }
        if (page.menu) {
            if (event.key === 'Escape') {
                closeMenu();
            }
            event.preventDefault();
            return;
        }
        if (win === page.main && page.shown) {
            // Every key is the game's, but the browser's own shortcuts and
            // function keys still reach the browser.
            const browsers = ((event.ctrlKey || event.altKey || event.metaKey) && event.keyCode !== 17) ||
                /^F[0-9]+$/.test(event.key);
            if (!browsers) {
                event.preventDefault();
            }
            // Windows' virtual-key codes: 13 for either Enter key, 17 for
            // either Ctrl key.
            play(() => Module._vrangsti_key(event.keyCode));
        }
    }

    // ---- Start

    // The strip is fetched and decoded while the WebAssembly compiles.
    const strip = new Image();
    strip.src = 'tiles.gif';
    const stripDecoded = strip.decode();

    async function start() {
        page.ratio = Math.max(1, Math.round(window.devicePixelRatio || 1));
        page.levels = levelsFolder();
        await stripDecoded;
        const canvas = document.createElement('canvas');
        canvas.width = strip.naturalWidth;
        canvas.height = strip.naturalHeight;
        const context = canvas.getContext('2d', {willReadFrequently: true});
        context.drawImage(strip, 0, 0);
        const pixels = context.getImageData(0, 0, canvas.width, canvas.height).data;
        HEAPU8.set(pixels, Module._vrangsti_strip_room(canvas.width, canvas.height));
        Module._vrangsti_strip_filled();

        document.addEventListener('keydown', keyDown);
        // A smaller or larger page cuts the main window anew.
        window.addEventListener('resize', () => {
            if (page.shown && !page.ended) {
                layoutMain(page.sizes);
                follow(page.main, page.cell);
                paintSight(true);
            }
        });
        document.addEventListener('mousedown', closeMenu);
        page.main = makeMain();
        play(Module._vrangsti_new_game);
        document.body.dataset.ready = 'yes';
    }

    Module.onRuntimeInitialized = start;
})();
