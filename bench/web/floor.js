// The floors the page is measured against: the least that its work can
// cost in this browser. ?floor=
//   cells&w=W&h=H&f=F  a canvas of W x H CSS pixels that repaints two cells
//                      (43 x 41 each) on every key
//   whole&w=W&h=H&f=F  the same canvas, repainted whole on every key
//   start&w=W&h=H&f=F  loads WebAssembly of the game's size (the game's own
//                      file, compiled) and draws the tile strip once
//   load&level=URL     fetches a level file as the page does and stores its
//                      cells, two bytes each (window.loadLevel())
'use strict';

(function () {
    const asked = new URLSearchParams(location.search);
    const floor = asked.get('floor');
    const f = Number(asked.get('f') || 1);
    const width = Number(asked.get('w') || 0);
    const height = Number(asked.get('h') || 0);

    function canvas() {
        const made = document.createElement('canvas');
        made.width = width * f;
        made.height = height * f;
        made.style.width = width + 'px';
        made.style.height = height + 'px';
        document.body.appendChild(made);
        return made.getContext('2d');
    }

    function pixels(w, h, colour) {
        const image = new ImageData(w, h);
        const words = new Uint32Array(image.data.buffer);
        words.fill(colour);
        return image;
    }

    if (floor === 'cells' || floor === 'whole') {
        const context = canvas();
        context.putImageData(pixels(width * f, height * f, 0xff000000), 0, 0);
        let turn = 0;
        document.addEventListener('keydown', (event) => {
            event.preventDefault();
            turn += 1;
            const colour = turn % 2 ? 0xff04fe04 : 0xff0000ff;
            if (floor === 'whole') {
                context.putImageData(pixels(width * f, height * f, colour), 0, 0);
            } else {
                const cell = pixels(43 * f, 41 * f, colour);
                context.putImageData(cell, 0, 0);
                context.putImageData(cell, 43 * f, 0);
            }
        });
        document.body.dataset.ready = 'yes';
    } else if (floor === 'start') {
        (async function () {
            const code = await WebAssembly.compileStreaming(fetch('../vrangsti.wasm'));
            const strip = new Image();
            strip.src = '../tiles.gif';
            await strip.decode();
            const context = canvas();
            context.drawImage(strip, 0, 0);
            window.compiled = code;
            document.body.dataset.ready = 'yes';
        })();
    } else if (floor === 'load') {
        window.loadLevel = function (url) {
            const request = new XMLHttpRequest();
            request.open('GET', url, false);
            request.overrideMimeType('text/plain; charset=x-user-defined');
            request.setRequestHeader('Cache-Control', 'no-cache');
            request.send();
            const text = request.responseText;
            const line = text.indexOf('\n') + 1;
            const n = parseInt(text, 10);
            const cells = new Int16Array(n * n);
            for (let k = 0; k < n * n; ++k) {
                cells[k] = (text.charCodeAt(line + k) & 0xff) - 48;
            }
            return cells.length;
        };
        document.body.dataset.ready = 'yes';
    }
})();
