/*
 * Reads, decodes and encodes JPEG pictures in memory with libjpeg. readJpegFile() and
 * decodeJpegFile() can do the slow work ahead and leave bytes, pixels or exceptions in a JpegFile,
 * which JpegImage::load() takes over once the header has passed its checks. An image holds
 * compressed bytes in m_data, which several images may share, and pixels of its own in m_bitmap;
 * either is made from the other when first asked for, by decodedBitmap() or encoded(). The codec
 * runs inside runCodec(), which turns its errors into Error and frees it.
 */
#include "imaging/JpegImage.h"

#include "common/Error.h"
#include "common/OutputFile.h"
#include "imaging/Orientation.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <utility>
// jpeglib.h needs FILE and size_t declared before it.
#include <jerror.h>
#include <jpeglib.h>

namespace tovi {

namespace {

constexpr int RowsPerCall = 16;

// The manager has to stay the first member: codec->err points at it, and errorsOf() casts that
// pointer back to the whole struct.
struct ErrorJump {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char text[JMSG_LENGTH_MAX] = {};
    bool tooManyScans = false;
};

ErrorJump& errorsOf(j_common_ptr codec)
{
    return *reinterpret_cast<ErrorJump*>(codec->err);
}

// Stands in for libjpeg's own error exit, which would end the process. The message is formatted
// before the jump because runCodec() destroys the codec on landing.
[[noreturn]] void jumpBack(j_common_ptr codec)
{
    ErrorJump& errors = errorsOf(codec);
    (*errors.manager.format_message)(codec, errors.text);
    std::longjmp(errors.jump, 1);
}

// Drops warnings and traces, so data that libjpeg can recover from still decodes.
void ignoreMessage(j_common_ptr, int) {}

// The one place a codec error lands: the codec is freed, then Error is thrown, its
// text opened by failing ("Cannot read "path"") and ending with the codec's number
// and its own words. work starts by creating the codec; the jump skips its frame, so
// work may keep only trivially destructible locals while it calls into libjpeg.
template <typename Codec, typename Work>
void runCodec(Codec& codec, const QString& failing, Work&& work)
{
    // Lives in this frame, which stays active for as long as work runs, so the jump always has
    // somewhere to land.
    ErrorJump errors;
    codec.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = jumpBack;
    errors.manager.emit_message = ignoreMessage;
    const auto common = reinterpret_cast<j_common_ptr>(&codec);
    // Returns 0 when the jump point is set and 1 when jumpBack() or checkCancel() comes back to
    // it. The callers pass a zeroed codec, so destroying it works even if creating it failed.
    if (setjmp(errors.jump)) {
        jpeg_destroy(common);
        if (errors.tooManyScans)
            throw Error(QStringLiteral("%1: the file has more than %2 scans").arg(failing).arg(MaxScans));
        throw Error(QStringLiteral("%1: JPEG error #%2 (%3)")
                        .arg(failing)
                        .arg(errors.manager.msg_code)
                        .arg(QString::fromLocal8Bit(errors.text)));
    }
    // Catches what work's own C++ code throws between codec calls, such as refuseSize() or a
    // failed bitmap allocation. The codec has to be freed on this way out too.
    try {
        work();
    } catch (const std::bad_alloc&) {
        jpeg_destroy(common);
        throw Error(QStringLiteral("%1: not enough memory").arg(failing));
    } catch (...) {
        jpeg_destroy(common);
        throw;
    }
    jpeg_destroy(common);
}

struct Header {
    int width = 0;
    int height = 0;
    bool fourComponents = false;
    bool multipleScans = false;
    QByteArray colourProfile; // only when asked for
};

QString cannotRead(const QString& path)
{
    return QStringLiteral("Cannot read \"%1\"").arg(path);
}

// The sides come as 64-bit values so that the product cannot overflow: 65535 x 65535 is
// 4294836225, too much for a 32-bit int.
bool tooLarge(qint64 width, qint64 height)
{
    return width * height > MaxPixels;
}

[[noreturn]] void refuseSize(qint64 width, qint64 height, const QString& path)
{
    throw Error(QStringLiteral("%1: %2 x %3 pixels is more than the %4 megapixels Tovi reads")
                    .arg(cannotRead(path))
                    .arg(width)
                    .arg(height)
                    .arg(MaxPixels / 1000000));
}

enum class ProfileMarkers { Skip, Keep };

void startSource(jpeg_decompress_struct& codec, const QByteArray& bytes,
                 ProfileMarkers markers = ProfileMarkers::Skip)
{
    jpeg_create_decompress(&codec);
    // The codec's own buffers (whole-picture coefficients for progressive files) stay
    // within this; a file that needs more is refused rather than swapping the machine.
    codec.mem->max_memory_to_use = MaxCodecMemory;
    // libjpeg reads straight from these bytes without copying them, so they must outlive the
    // codec. It treats an empty buffer as an error, and the callers test for that case beforehand.
    jpeg_mem_src(&codec, reinterpret_cast<const unsigned char*>(bytes.constData()),
                 static_cast<unsigned long>(bytes.size()));
    // The codec reassembles the ICC profile only from APP2 markers saved while reading the header.
    if (markers == ProfileMarkers::Keep)
        jpeg_save_markers(&codec, JPEG_APP0 + 2, 0xFFFF);
    jpeg_read_header(&codec, TRUE);
}

struct FreeWithC {
    void operator()(JOCTET* data) const { std::free(data); }
};

Header readHeader(const QByteArray& bytes, const QString& path,
                  ProfileMarkers markers = ProfileMarkers::Skip)
{
    Header header;
    JOCTET* profile = nullptr;
    unsigned int profileLength = 0;
    jpeg_decompress_struct codec{};
    runCodec(codec, cannotRead(path), [&] {
        startSource(codec, bytes, markers);
        header.width = static_cast<int>(codec.image_width);
        header.height = static_cast<int>(codec.image_height);
        // Either sign of a fourth component counts. load() refuses such a file, and
        // decodableJpegSize() reports no size for it.
        header.fourComponents = codec.num_components == 4 || codec.jpeg_color_space == JCS_CMYK
            || codec.jpeg_color_space == JCS_YCCK;
        header.multipleScans = jpeg_has_multiple_scans(&codec);
        // A broken or incomplete marker sequence yields no profile and only a warning.
        if (markers == ProfileMarkers::Keep && !jpeg_read_icc_profile(&codec, &profile, &profileLength))
            profile = nullptr;
    });
    // libjpeg allocates the profile with malloc, hence the deleter that calls free. Fetching the
    // profile is the last codec call in the work above, so no later codec error can jump past this
    // point and lose the buffer.
    const std::unique_ptr<JOCTET, FreeWithC> owned(profile);
    if (owned)
        header.colourProfile = QByteArray(reinterpret_cast<const char*>(owned.get()),
                                          static_cast<qsizetype>(profileLength));
    return header;
}

// An ICC profile's header: its size as the first four bytes, big-endian, and the
// signature "acsp" at byte 36.
bool isColourProfile(const QByteArray& profile)
{
    constexpr qsizetype HeaderBytes = 128;
    // Also keeps the reads at bytes 0 to 3 and 36 to 39 within the data.
    if (profile.size() < HeaderBytes || profile.size() > MaxColourProfileBytes)
        return false;
    const auto byte = [&](int i) { return static_cast<quint32>(static_cast<unsigned char>(profile[i])); };
    // The bytes 00 00 0C 48 declare 3144, and the profile must then be exactly 3144 bytes long.
    // byte() goes through unsigned char because a signed char of 0x80 or more would fill the upper
    // bits with ones.
    const quint32 declared = byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3);
    return declared == static_cast<quint32>(profile.size()) && profile.mid(36, 4) == "acsp";
}

void setGreyPalette(Bitmap& bitmap, const JSAMPLE* levels, int count)
{
    QVector<QRgb> palette(count);
    for (int i = 0; i < count; ++i)
        palette[i] = qRgb(levels[i], levels[i], levels[i]);
    bitmap.setPalette(palette);
}

// As in ErrorJump, the manager comes first so that checkCancel() can cast codec->progress back to
// this struct.
struct CancelCheck {
    jpeg_progress_mgr manager{};
    const std::atomic<bool>* cancel = nullptr;
};

// libjpeg calls this again and again while it works, so a cancel or too many scans also stops a
// long call such as jpeg_start_decompress(), which reads all scans of a multi-scan file before it
// returns.
void checkCancel(j_common_ptr codec)
{
    const auto* check = reinterpret_cast<const CancelCheck*>(codec->progress);
    // Leaves through the codec's error exit; the caller drops the result.
    if (check->cancel && check->cancel->load(std::memory_order_relaxed)) {
        // error_exit formats the text that belongs to msg_code, so a number is put there first.
        codec->err->msg_code = 0;
        codec->err->error_exit(codec);
    }
    // Each scan of a progressive file is a pass over every block of the picture, so a
    // few bytes per empty scan could keep the decoder busy for minutes.
    if (reinterpret_cast<j_decompress_ptr>(codec)->input_scan_number > MaxScans) {
        // There is no libjpeg message for this case, so the flag tells runCodec() which text to
        // use and the jump is made directly.
        errorsOf(codec).tooManyScans = true;
        std::longjmp(errorsOf(codec).jump, 1);
    }
}

void decodeBytes(const QByteArray& bytes, const QString& path, Bitmap& bitmap,
                 const std::atomic<bool>* cancel = nullptr, int scale = FullScale)
{
    jpeg_decompress_struct codec{};
    CancelCheck check;
    check.manager.progress_monitor = checkCancel;
    check.cancel = cancel;
    runCodec(codec, cannotRead(path), [&] {
        startSource(codec, bytes);
        // Also here: a worker may decode what no image has loaded yet.
        if (tooLarge(codec.image_width, codec.image_height))
            refuseSize(codec.image_width, codec.image_height, path);
        // Has to follow startSource(): creating a codec zeroes its struct except for the error
        // manager and client data, so a pointer set earlier would be lost.
        codec.progress = &check.manager;
        const bool grey = codec.num_components == 1;
        codec.dct_method = JDCT_FLOAT;
        codec.do_fancy_upsampling = TRUE;
        codec.do_block_smoothing = TRUE;
        // Asks for scale/FullScale of the stored size, so 2 of 8 turns 4000 pixels into 1000. A
        // scale out of range is brought to the nearest valid one.
        codec.scale_num = static_cast<unsigned int>(std::clamp(scale, 1, FullScale));
        codec.scale_denom = FullScale;
        if (grey) {
            codec.out_color_space = JCS_GRAYSCALE;
            // Makes the codec deliver palette indices and not grey levels: at most 236 levels,
            // spread by Floyd-Steinberg dithering in a single pass.
            codec.quantize_colors = TRUE;
            codec.desired_number_of_colors = 236;
            codec.two_pass_quantize = FALSE;
            codec.dither_mode = JDITHER_FS;
        } else {
            codec.out_color_space = JCS_EXT_BGR;
        }
        jpeg_start_decompress(&codec);
        // output_width and output_height already include the scaling, and the colour map read
        // below exists only once decompression has started; both are why the bitmap is set up here
        // and not earlier.
        bitmap.resetForOverwrite(static_cast<int>(codec.output_width), static_cast<int>(codec.output_height),
                     grey ? Bitmap::Format::Indexed8 : Bitmap::Format::Bgr24);
        if (grey)
            setGreyPalette(bitmap, codec.colormap[0], codec.actual_number_of_colors);
        JSAMPROW rows[RowsPerCall];
        // The codec may deliver fewer rows than asked for, so each round starts again from its own
        // counter. For 29 rows the first call asks for 16 and a later one for no more than what
        // remains. Rows are written straight into the bitmap.
        while (codec.output_scanline < codec.output_height) {
            const int first = static_cast<int>(codec.output_scanline);
            const int count = std::min(RowsPerCall, bitmap.height() - first);
            for (int i = 0; i < count; ++i)
                rows[i] = bitmap.scanLine(first + i);
            jpeg_read_scanlines(&codec, rows, static_cast<JDIMENSION>(count));
        }
        jpeg_finish_decompress(&codec);
    });
}

// Grows with malloc/realloc, since nothing thrown may cross the codec; owned by the
// caller's frame so the buffer is freed however the encode ends.
struct MemoryDestination {
    // First member, because destinationOf() casts codec->dest back to the whole struct.
    jpeg_destination_mgr manager{};
    JOCTET* data = nullptr;
    size_t capacity = 0;
    size_t size = 0;
    ~MemoryDestination() { std::free(data); }
};

MemoryDestination& destinationOf(j_compress_ptr codec)
{
    return *reinterpret_cast<MemoryDestination*>(codec->dest);
}

// Runs from jpeg_start_compress(), when encodeBitmap() has already allocated the buffer.
void initDestination(j_compress_ptr codec)
{
    MemoryDestination& destination = destinationOf(codec);
    destination.manager.next_output_byte = destination.data;
    destination.manager.free_in_buffer = destination.capacity;
}

// Called when the buffer is full. All of it counts as written, whatever free_in_buffer says, so a
// buffer of 65536 becomes 131072 and writing goes on at byte 65536 with 65536 free.
boolean growDestination(j_compress_ptr codec)
{
    MemoryDestination& destination = destinationOf(codec);
    const size_t capacity = destination.capacity * 2;
    auto grown = static_cast<JOCTET*>(std::realloc(destination.data, capacity));
    // After a failed realloc the old block is still in destination.data, and its destructor frees
    // it once the error exit has left the codec.
    if (!grown)
        ERREXIT1(codec, JERR_OUT_OF_MEMORY, 10);
    destination.manager.next_output_byte = grown + destination.capacity;
    destination.manager.free_in_buffer = capacity - destination.capacity;
    destination.data = grown;
    destination.capacity = capacity;
    return TRUE;
}

// Runs from jpeg_finish_compress(). Until then size is 0; capacity is the allocated length and not
// the length of the file.
void termDestination(j_compress_ptr codec)
{
    MemoryDestination& destination = destinationOf(codec);
    destination.size = destination.capacity - destination.manager.free_in_buffer;
}

QByteArray encodeBitmap(const Bitmap& bitmap, int quality, bool progressive, bool greyscale,
                        const QByteArray& colourProfile, const QString& path)
{
    MemoryDestination destination;
    // Starts at a quarter of a byte per pixel, 3000000 bytes for 4000 x 3000, and at 65536 or
    // more, so that doubling in growDestination() always makes progress.
    destination.capacity = std::max<size_t>(65536, static_cast<size_t>(bitmap.width()) * bitmap.height() / 4);
    destination.data = static_cast<JOCTET*>(std::malloc(destination.capacity));
    if (!destination.data)
        throw std::bad_alloc();
    destination.manager.init_destination = initDestination;
    destination.manager.empty_output_buffer = growDestination;
    destination.manager.term_destination = termDestination;

    jpeg_compress_struct codec{};
    runCodec(codec, QStringLiteral("Cannot write \"%1\"").arg(path), [&] {
        jpeg_create_compress(&codec);
        codec.dest = &destination.manager;
        codec.image_width = static_cast<JDIMENSION>(bitmap.width());
        codec.image_height = static_cast<JDIMENSION>(bitmap.height());
        codec.input_components = 3;
        // Same codec input as RGB, read straight from the bitmap's blue-green-red rows.
        codec.in_color_space = JCS_EXT_BGR;
        // Needs in_color_space to be set and overwrites the other parameters, so colour space,
        // quality and DCT method follow it. The progressive script comes after the colour space
        // because it depends on the number of components.
        jpeg_set_defaults(&codec);
        if (greyscale)
            jpeg_set_colorspace(&codec, JCS_GRAYSCALE);
        jpeg_set_quality(&codec, quality, TRUE);
        codec.dct_method = JDCT_FLOAT;
        if (progressive)
            jpeg_simple_progression(&codec);
        jpeg_start_compress(&codec, TRUE);
        // libjpeg accepts the profile's markers only between jpeg_start_compress() and the first
        // row.
        if (!colourProfile.isEmpty())
            jpeg_write_icc_profile(&codec, reinterpret_cast<const JOCTET*>(colourProfile.constData()),
                                   static_cast<unsigned int>(colourProfile.size()));
        JSAMPROW rows[RowsPerCall];
        while (codec.next_scanline < codec.image_height) {
            const int first = static_cast<int>(codec.next_scanline);
            const int count = std::min(RowsPerCall, bitmap.height() - first);
            for (int i = 0; i < count; ++i)
                rows[i] = const_cast<JSAMPROW>(bitmap.scanLine(first + i));
            jpeg_write_scanlines(&codec, rows, static_cast<JDIMENSION>(count));
        }
        jpeg_finish_compress(&codec);
    });
    return QByteArray(reinterpret_cast<const char*>(destination.data), static_cast<qsizetype>(destination.size));
}

} // namespace

// Picks the smallest decoding scale that leaves both sides at least twice the output size. For
// 4000 x 3000 shown at 400 x 300, one eighth gives 500 x 375, which is too small, and two eighths
// give 1000 x 750, which covers 800 x 600, so the result is 2. Where no reduction is large enough,
// the picture is decoded in full.
int dctScaleFor(QSize source, QSize output)
{
    // libjpeg's scaled size is the stored one times eighths/8, rounded up.
    const auto scaled = [](qint64 side, int eighths) { return (side * eighths + FullScale - 1) / FullScale; };
    for (int eighths = 1; eighths < FullScale; ++eighths) {
        if (scaled(source.width(), eighths) >= 2 * qint64{output.width()}
            && scaled(source.height(), eighths) >= 2 * qint64{output.height()})
            return eighths;
    }
    return FullScale;
}

JpegFile readJpegFile(const QString& path)
{
    JpegFile result;
    result.path = path;
    try {
        result.bytes = readInputFile(path, MaxInputBytes, &result.read);
    } catch (...) {
        // A failed read leaves no bytes behind, and the exception waits in the result until load()
        // rethrows it.
        result.bytes.clear();
        result.readError = std::current_exception();
    }
    return result;
}

// Answers with an invalid QSize for empty or unreadable bytes, four components or too many pixels,
// and never throws. The path stays empty because the error text is discarded.
QSize decodableJpegSize(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return QSize();
    try {
        const Header header = readHeader(bytes, QString());
        if (!header.fourComponents && !tooLarge(header.width, header.height))
            return QSize(header.width, header.height);
    } catch (...) {
    }
    return QSize();
}

// Fills file.decoded or file.decodeError and throws neither. The scale and the turn are recorded
// with the pixels so that decodedBitmap() can tell whether they suit the image that takes them
// over.
void decodeJpegFile(JpegFile& file, const std::atomic<bool>* cancel, bool upright, int scale)
{
    if (file.readError || file.bytes.isEmpty())
        return;
    file.scale = scale;
    try {
        Bitmap bitmap;
        decodeBytes(file.bytes, file.path, bitmap, cancel, scale);
        const int turn = upright ? exifOrientation(file.bytes) : UnturnedOrientation;
        applyOrientation(bitmap, turn);
        file.turned = turn;
        // Assigned last, so a decode that fails or is cancelled halfway leaves no partial picture.
        file.decoded = std::move(bitmap);
    } catch (...) {
        // A cancelled decode leaves neither pixels nor an error, so an image loaded from this file
        // decodes the bytes itself when its pixels are needed.
        if (!(cancel && cancel->load()))
            file.decodeError = std::current_exception();
    }
}

void JpegImage::loadFromFile(const QString& path)
{
    load(readJpegFile(path));
}

void JpegImage::loadFromData(const QByteArray& bytes, const QString& path)
{
    JpegFile file;
    file.path = path;
    file.bytes = bytes;
    load(std::move(file));
}

void JpegImage::load(JpegFile&& file)
{
    if (file.readError)
        std::rethrow_exception(file.readError);
    // Everything is gathered in locals first; the members change only after the last check, so a
    // refused file leaves the image as it was.
    auto data = std::make_shared<Compressed>();
    data->bytes = std::move(file.bytes);
    data->path = file.path;

    bool multipleScans = false;
    QByteArray colourProfile;
    bool colourProfileLeftOut = false;
    if (!data->bytes.isEmpty()) {
        const Header header = readHeader(data->bytes, file.path, ProfileMarkers::Keep);
        if (header.fourComponents)
            throw Error(QStringLiteral("%1: CMYK JPEG files are not supported").arg(cannotRead(file.path)));
        if (tooLarge(header.width, header.height))
            refuseSize(header.width, header.height, file.path);
        data->width = header.width;
        data->height = header.height;
        data->orientation = exifOrientation(data->bytes);
        multipleScans = header.multipleScans;
        colourProfile = header.colourProfile;
        // A profile that contradicts its own header is left out and the flag says so; the picture
        // itself still loads.
        if (!colourProfile.isEmpty() && !isColourProfile(colourProfile)) {
            colourProfile.clear();
            colourProfileLeftOut = true;
        }
    }
    data->decoded = std::move(file.decoded);
    // An error from decoding ahead does not fail the load. It is thrown when the pixels are asked
    // for.
    data->decodeError = file.decodeError;
    data->decodedTurn = file.turned;
    data->decodedScale = file.scale;
    m_data = std::move(data);
    m_bitmap.reset();
    // A source stored in several scans is written progressively when it is encoded again.
    m_progressive = multipleScans;
    m_colourProfile = std::move(colourProfile);
    m_colourProfileLeftOut = colourProfileLeftOut;
}

int JpegImage::width() const
{
    // Decoded pixels are already scaled and turned, so their size counts as it is. Before
    // decoding, the answer is the stored size, with the sides exchanged where the orientation asks
    // for it, but without the decoding scale.
    if (m_bitmap)
        return m_bitmap->width();
    if (!m_data)
        return 0;
    return m_upright ? orientedSize(QSize(m_data->width, m_data->height), m_data->orientation).width()
                     : m_data->width;
}

int JpegImage::height() const
{
    if (m_bitmap)
        return m_bitmap->height();
    if (!m_data)
        return 0;
    return m_upright ? orientedSize(QSize(m_data->width, m_data->height), m_data->orientation).height()
                     : m_data->height;
}

int JpegImage::orientation() const
{
    return m_data ? m_data->orientation : UnturnedOrientation;
}

void JpegImage::assign(const JpegImage& other)
{
    if (&other == this)
        return;
    // Pixels are copied while the compressed data is shared. This image's own quality, decoding
    // scale, upright and progressive settings stay as they are.
    m_bitmap = other.m_bitmap ? std::make_unique<Bitmap>(*other.m_bitmap) : nullptr;
    m_data = other.m_data;
    m_colourProfile = other.m_colourProfile;
    m_colourProfileLeftOut = other.m_colourProfileLeftOut;
}

void JpegImage::assign(const Bitmap& bitmap)
{
    assign(Bitmap(bitmap));
}

void JpegImage::assign(Bitmap&& bitmap)
{
    m_bitmap = std::make_unique<Bitmap>(std::move(bitmap));
    // The old bytes no longer match the pixels; without them encoded() compresses anew.
    m_data.reset();
}

void JpegImage::copyToBitmap(Bitmap& target)
{
    target = decodedBitmap();
}

// Decodes on the first call and returns the same pixels afterwards. With neither pixels nor bytes
// the result is an empty bitmap. The reference holds until m_bitmap is replaced by a load or an
// assign.
const Bitmap& JpegImage::decodedBitmap()
{
    if (!m_bitmap) {
        auto decoded = std::make_unique<Bitmap>();
        int turned = UnturnedOrientation;
        // What was decoded ahead at another scale is of no use: decoding anew keeps the
        // picture exactly what this image's own decode makes.
        const bool ahead = m_data && m_data->decodedScale == m_decodeScale;
        // The exception stays in m_data, so each further call throws it again.
        if (ahead && m_data->decodeError) {
            std::rethrow_exception(m_data->decodeError);
        } else if (ahead && m_data->decoded) {
            *decoded = std::move(*m_data->decoded);
            // The pixels were moved out of data that other images may share; clearing the entry
            // makes those images decode from the bytes.
            m_data->decoded.reset();
            turned = m_data->decodedTurn;
        } else if (m_data && !m_data->bytes.isEmpty()) {
            decodeBytes(m_data->bytes, m_data->path, *decoded, nullptr, m_decodeScale);
            // Counts only decodes made here, not pictures taken over from decodeJpegFile().
            if (m_decodeCounter)
                ++*m_decodeCounter;
        }
        // A picture decoded ahead under another upright setting is turned back first.
        const int wanted = m_upright && m_data ? m_data->orientation : UnturnedOrientation;
        // A picture decoded just now has not been turned yet, so the first call undoes nothing and
        // the second turns it as wanted.
        if (turned != wanted) {
            applyOrientation(*decoded, inverseOrientation(turned));
            applyOrientation(*decoded, wanted);
        }
        // Stored only at the end, so after a failed decode the next call starts again.
        m_bitmap = std::move(decoded);
    }
    return *m_bitmap;
}

void JpegImage::saveToFile(const QString& path)
{
    writeOutputFile(path, encoded(path));
}

QByteArray JpegImage::encoded(const QString& path)
{
    // Bytes already held are returned as they are, so a loaded picture that nobody changed is
    // written out byte for byte, whatever the quality setting. New bytes are kept for the next
    // call.
    if (!m_data)
        encode(path);
    return m_data->bytes;
}

QByteArray JpegImage::compressedData() const
{
    // Never encodes: after assigning a bitmap this is empty until encoded() or saveToFile() has
    // run.
    return m_data ? m_data->bytes : QByteArray();
}

// Without pixels the result has no bytes and no error is raised.
void JpegImage::encode(const QString& path)
{
    auto data = std::make_shared<Compressed>();
    if (m_bitmap && !m_bitmap->isEmpty()) {
        const QByteArray noProfile;
        const QByteArray& profile = m_keepsColourProfile ? m_colourProfile : noProfile;
        if (m_bitmap->format() == Bitmap::Format::Bgr24) {
            data->bytes = encodeBitmap(*m_bitmap, m_quality, m_progressive, m_greyscale, profile, path);
        } else {
            // encodeBitmap() reads three bytes a pixel. The conversion is done on a copy, so
            // m_bitmap keeps its palette.
            Bitmap colour = *m_bitmap;
            colour.convertTo24();
            data->bytes = encodeBitmap(colour, m_quality, m_progressive, m_greyscale, profile, path);
        }
        data->width = m_bitmap->width();
        data->height = m_bitmap->height();
    }
    data->path = path;
    // m_bitmap stays in place, so later reads see the exact pixels and not those of the lossy
    // file.
    m_data = std::move(data);
}

} // namespace tovi
