// Tovi's modern pages: the arrow keys, Escape and swipes follow the page's own links
// (those marked with data-key), so everything also works without this script. Where
// the photo viewer came with the page, a thumbnail opens its photo in it instead.
(function () {
  'use strict';

  var viewer = null; // the open photo viewer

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
    if (viewer || event.defaultPrevented || event.altKey || event.ctrlKey || event.metaKey || event.shiftKey) {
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
    if (viewer || event.touches.length !== 1 || zoomed) {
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

  var links = Array.prototype.slice.call(document.querySelectorAll('.thumbs a[data-pswp-src]'));
  var list = document.querySelector('.thumbs[data-viewer]');
  if (!list || links.length === 0) {
    return;
  }

  // The viewer's script comes when the visitor first opens a photo, so that the index
  // page loads as fast as without it. then runs once it is there; without it (a
  // gallery copied without it) the visitor goes on to the image page.
  var waiting = null;
  function withViewer(then, otherwise) {
    if (window.PhotoSwipe) {
      then();
      return;
    }
    if (waiting === null) {
      waiting = [];
      var script = document.createElement('script');
      script.src = list.getAttribute('data-viewer');
      var done = function () {
        var steps = waiting;
        waiting = null;
        steps.forEach(function (step) {
          (window.PhotoSwipe ? step[0] : step[1])();
        });
      };
      script.onload = done;
      script.onerror = done;
      document.head.appendChild(script);
    }
    waiting.push([then, otherwise]);
  }

  var SlideshowInterval = 4000;
  var photoCount = list.getAttribute('data-photos');
  var icon = function (path) {
    return '<svg aria-hidden="true" class="pswp__icn" viewBox="0 0 32 32" width="32" height="32">'
      + '<path d="' + path + '"/></svg>';
  };

  // The photos of this page, with a step to the next index page at either end, so that
  // the visitor moves through the whole gallery.
  var photoNumber = function (link) {
    return Number(link.parentNode.id.replace('photo-', ''));
  };
  var items = links.map(function (link) {
    var image = link.querySelector('img');
    return {
      src: link.getAttribute('data-pswp-src'),
      srcset: link.getAttribute('data-pswp-srcset') || undefined,
      width: Number(link.getAttribute('data-pswp-width')),
      height: Number(link.getAttribute('data-pswp-height')),
      alt: image ? image.alt : '',
      details: link.getAttribute('data-details'),
      msrc: image ? image.currentSrc || image.src : undefined,
      photo: photoNumber(link),
      link: link
    };
  });
  var turn = function (rel, photo, words) {
    var page = document.querySelector('nav a[rel="' + rel + '"]');
    return page ? {
      html: '<div class="pswp__turn">' + words + '</div>',
      page: page.href.split('#')[0],
      photo: photo
    } : null;
  };
  var before = turn('prev', items[0].photo - 1, 'Previous page');
  var after = turn('next', items[items.length - 1].photo + 1, 'Next page');
  if (before) {
    items.unshift(before);
  }
  if (after) {
    items.push(after);
  }

  var indexOf = function (photo) {
    for (var i = 0; i < items.length; i++) {
      if (items[i].photo === photo && !items[i].page) {
        return i;
      }
    }
    return -1;
  };
  var photoIn = function (hash) {
    var match = /^#photo-(\d+)$/.exec(hash);
    return match ? indexOf(Number(match[1])) : -1;
  };
  var address = function (photo) {
    return window.location.pathname + window.location.search + (photo ? '#photo-' + photo : '');
  };

  var slideshow = null;
  var showSlideshow = function (playing) {
    var button = viewer && viewer.element.querySelector('.pswp__button--slideshow');
    if (button) {
      button.setAttribute('aria-pressed', playing ? 'true' : 'false');
    }
  };
  var stopSlideshow = function () {
    if (slideshow !== null) {
      window.clearInterval(slideshow);
      slideshow = null;
      showSlideshow(false);
    }
  };
  var startSlideshow = function () {
    stopSlideshow();
    showSlideshow(true);
    slideshow = window.setInterval(function () {
      if (viewer && !document.hidden) {
        viewer.next();
      }
    }, SlideshowInterval);
  };
  var toggleSlideshow = function () {
    if (slideshow === null) {
      startSlideshow();
    } else {
      stopSlideshow();
    }
  };
  var toggleFullscreen = function () {
    if (document.fullscreenElement) {
      document.exitFullscreen();
    } else {
      document.documentElement.requestFullscreen().catch(function () {});
    }
  };

  // pushed: the viewer has a history entry of its own, which Back takes away.
  var pushed = false;
  function open(index, fromAddress) {
    if (viewer) {
      return;
    }
    viewer = new window.PhotoSwipe({
      dataSource: items,
      index: index,
      loop: false,
      bgOpacity: 1,
      counter: false,
      preload: [1, 1],
      returnFocus: false,
      showHideAnimationType: 'none',
      closeTitle: 'Close (Esc)',
      zoomTitle: 'Zoom (Z)',
      arrowPrevTitle: 'Previous (arrow left)',
      arrowNextTitle: 'Next (arrow right)',
      errorMsg: 'The photo could not be loaded.',
      indexIndicatorSep: ' of '
    });
    viewer.on('uiRegister', function () {
      viewer.ui.registerElement({
        name: 'slideshow',
        order: 8,
        isButton: true,
        title: 'Slideshow (Space)',
        html: icon('M11 8v16l13-8z'),
        onClick: toggleSlideshow
      });
      if (document.fullscreenEnabled) {
        viewer.ui.registerElement({
          name: 'fullscreen',
          order: 9,
          isButton: true,
          title: 'Full screen (F)',
          html: icon('M6 6h7v3H9v4H6zm13 0h7v7h-3V9h-4zM6 19h3v4h4v3H6zm17 0h3v7h-7v-3h4z'),
          onClick: toggleFullscreen
        });
      }
      viewer.ui.registerElement({
        name: 'number',
        className: 'pswp__counter',
        order: 5,
        onInit: function (element) {
          viewer.on('change', function () {
            var data = viewer.currSlide.data;
            element.textContent = data.page ? '' : data.photo + ' of ' + photoCount;
          });
        }
      });
      viewer.ui.registerElement({
        name: 'caption',
        order: 9,
        isButton: false,
        appendTo: 'root',
        onInit: function (element) {
          element.setAttribute('aria-live', 'polite');
          viewer.on('change', function () {
            var data = viewer.currSlide.data;
            element.textContent = data.alt || '';
            if (data.details) {
              var line = document.createElement('span');
              line.className = 'pswp__details';
              line.textContent = data.details;
              element.appendChild(line);
            }
          });
        }
      });
    });
    viewer.on('change', function () {
      var data = viewer.currSlide.data;
      if (data.page) {
        // The neighbouring index page goes on from its first or last photo.
        stopSlideshow();
        window.location.href = data.page + '#photo-' + data.photo;
        return;
      }
      window.history.replaceState(window.history.state, '', address(data.photo));
    });
    // A photo asked for while this one closes opens a viewer of its own.
    var closing = viewer;
    viewer.on('close', function () {
      stopSlideshow();
      viewer = null;
      if (document.fullscreenElement) {
        document.exitFullscreen();
      }
    });
    // Back to the thumbnail of the photo last shown, once the viewer has gone.
    closing.on('destroy', function () {
      var data = closing.currSlide && closing.currSlide.data;
      if (data && data.link && !viewer) {
        data.link.focus({ preventScroll: true });
        data.link.scrollIntoView({ block: 'nearest' });
      }
      if (pushed) {
        pushed = false;
        window.history.back();
      } else if (!viewer && data && window.location.hash === '#photo-' + data.photo) {
        // Only the address this viewer set: a link followed meanwhile stands.
        window.history.replaceState(window.history.state, '', address(0));
      }
    });
    if (!fromAddress) {
      window.history.pushState({ viewer: true }, '', address(items[index].photo));
      pushed = true;
    }
    viewer.init();
  }

  // The viewer takes no close while it fades in: it closes once it has.
  function close() {
    var closing = viewer;
    if (closing.opener.isOpen) {
      closing.close();
    } else {
      closing.on('openingAnimationEnd', function () {
        closing.close();
      });
    }
  }

  links.forEach(function (link) {
    link.addEventListener('click', function (event) {
      if (event.button !== 0 || event.altKey || event.ctrlKey || event.metaKey || event.shiftKey) {
        return;
      }
      event.preventDefault();
      withViewer(function () {
        open(indexOf(photoNumber(link)), false);
      }, function () {
        window.location.href = link.href;
      });
    });
  });

  // Back closes the viewer; a link to one photo opens it.
  window.addEventListener('popstate', function () {
    if (viewer && pushed) {
      pushed = false;
      close();
    }
  });
  // The address the link named, whatever has changed it since.
  window.addEventListener('hashchange', function (event) {
    var index = photoIn(new URL(event.newURL).hash);
    if (index < 0) {
      return;
    }
    if (viewer) {
      viewer.goTo(index);
    } else {
      withViewer(function () {
        open(index, true);
      }, function () {});
    }
  });

  // Space starts and stops the slideshow, F switches to full screen; any other key,
  // a click or a touch stops the slideshow.
  document.addEventListener('keydown', function (event) {
    if (!viewer) {
      return;
    }
    if (event.key === 'Escape' && !viewer.opener.isOpen) {
      close();
    } else if (event.key === ' ') {
      event.preventDefault();
      toggleSlideshow();
    } else if ((event.key === 'f' || event.key === 'F') && document.fullscreenEnabled) {
      toggleFullscreen();
    } else {
      stopSlideshow();
    }
  });
  ['pointerdown', 'touchstart'].forEach(function (type) {
    document.addEventListener(type, function (event) {
      if (viewer && !(event.target.closest && event.target.closest('.pswp__button--slideshow'))) {
        stopSlideshow();
      }
    }, { passive: true });
  });

  var first = photoIn(window.location.hash);
  if (first >= 0) {
    withViewer(function () {
      open(first, true);
    }, function () {});
  }
}());
