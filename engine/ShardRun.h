#pragma once

#include "engine/GalleryBuilder.h"
#include "engine/Host.h"
#include "engine/PhotoQueue.h"

#include <QString>

namespace tovi {

// Which share of a gallery's photos a shard run makes: share index of count.
struct Shard {
    int index = 0;
    int count = 1;
};

// The share a photo falls in, fixed by its path relative to the source folder (not by its
// place in the listing), so that adding or removing photos moves no other photo.
int shardOf(const QString& relativePath, int shardCount);

// A shard run: the full-size images and thumbnails of one share of the photos, and
// nothing else (no pages, include or cleaning), so that many machines can make a large
// gallery together. It writes as every run does, holds a lock of its own share (shard
// runs of other shares work beside it, a whole run waits), and leaves a record of what it
// made beside the gallery's, which the next update run of the gallery takes in. Run
// again, it makes only what is not yet made; a photo it cannot make is named in the log
// and left to that update run.
class ShardRun {
public:
    ShardRun(Host& host, Shard shard, DecodeAhead decodeAhead = DecodeAhead::onEveryCore());

    // Completed even when photos failed; Aborted when a check ended it.
    RunOutcome run();

private:
    Host& m_host;
    Shard m_shard;
    DecodeAhead m_decodeAhead;
};

} // namespace tovi
