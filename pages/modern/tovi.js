// Tovi's modern pages: the arrow keys, Escape and swipes follow the page's own links
// (those marked with data-key), so everything also works without this script.
(function () {
  'use strict';

  // True when the page has a link for the key and the browser is on its way there.
  function follow(key) {
    var link = document.querySelector('a[data-key="' + key + '"]');
    if (link) {
      window.location.href = link.href;
    }
    return link !== null;
  }

  // A key left to the browser keeps its own meaning too, and Escape's is to stop loading:
  // the page that was just asked for.
  document.addEventListener('keydown', function (event) {
    if (event.defaultPrevented || event.altKey || event.ctrlKey || event.metaKey || event.shiftKey) {
      return;
    }
    if ((event.key === 'ArrowLeft' || event.key === 'ArrowRight' || event.key === 'Escape') && follow(event.key)) {
      event.preventDefault();
    }
  });

  // A clear sideways swipe of one finger; none while the page is zoomed in, where a
  // swipe pans.
  var startX = null;
  var startY = 0;
  document.addEventListener('touchstart', function (event) {
    var zoomed = window.visualViewport && window.visualViewport.scale > 1.01;
    if (event.touches.length !== 1 || zoomed) {
      startX = null;
      return;
    }
    startX = event.touches[0].clientX;
    startY = event.touches[0].clientY;
  }, { passive: true });
  document.addEventListener('touchend', function (event) {
    if (startX === null || event.changedTouches.length !== 1) {
      return;
    }
    var dx = event.changedTouches[0].clientX - startX;
    var dy = event.changedTouches[0].clientY - startY;
    startX = null;
    if (Math.abs(dx) > 60 && Math.abs(dx) > 2 * Math.abs(dy)) {
      follow(dx < 0 ? 'ArrowRight' : 'ArrowLeft');
    }
  }, { passive: true });
}());
