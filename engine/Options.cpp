/*
 * Holds the one table that describes every gallery option and the functions that read it. A row
 * ties a settings member to its kind, the moment a run reads it, what it shapes, its window
 * control, its stored key and its command-line form. Callers walk the table through a span or
 * fetch one row by name, and the help text and the run's held settings are both worked out from
 * the rows. Values pass through a variant, so the loops need not know a member's type. The table
 * is constant once built, and its order matters where a width row is followed by its height row.
 */
#include "engine/Options.h"

#include <QtGlobal>
#include <array>

namespace tovi {

namespace {

using S = GallerySettings;
using K = OptionKind;
using M = ReadMoment;
using F = CliForm;

// What each option shapes.
// Large images are made as full-size ones are, in a box of their own and never enlarged.
// Modern pages state the images' sizes, so what sizes an image shapes them too.
constexpr Shapes Thumbnails{.thumbnails = true};
// Leaves thumbnails out, so a change of an option marked with it does not count against thumbnails
// that already stand. Only keepPrivateData carries it. The names inside these braces must follow
// the member order of Shapes, as C++ requires of designated initializers; a new flag has to be
// written in its place.
constexpr Shapes FullAndLarge{.fullSize = true, .large = true};
// For what changes the picture in every size but not its dimensions: quality of the full-size
// images, the overlays, colour profiles and the way of reducing. Pages are left out because such a
// change alters nothing that they state.
constexpr Shapes AllImages{.fullSize = true, .thumbnails = true, .large = true};
// The full-size box and its two switches carry this one. They count for thumbnails as well as
// full-size images, but not for large images, which have their own width and height rows.
constexpr Shapes ImagesAndPages{.fullSize = true, .thumbnails = true, .pages = true};
// Only turnUpright needs all four: a quarter turn swaps width and height, so an image stored as
// 600 x 400 becomes 400 x 600, in each size that is made and in the sizes modern pages state.
constexpr Shapes AllImagesAndPages{.fullSize = true, .thumbnails = true, .pages = true, .large = true};
// Besides the thumbnail box and its enlarging switch, imagePages carries this one, so switching
// image pages on or off also counts as a change to the thumbnails.
constexpr Shapes ThumbnailsAndPages{.thumbnails = true, .pages = true};
// For the large images' width and height. The switch largeImages is marked Pages alone: it decides
// whether large images are used, while these two decide what bytes they have.
constexpr Shapes LargeAndPages{.pages = true, .large = true};
// For options that leave the bytes of every image alone, such as titles, rows and columns. The
// thumbnail prefix and suffix belong here too: they change a thumbnail's file name, not its
// picture. Marking an option this way when it does alter images would let an update run keep
// images that are out of date.
constexpr Shapes Pages{.pages = true};

// Makes a row's name and its accessors from the same word, so the two cannot drift apart.
// FIELD(thumbWidth) gives the name "thumbWidth" and the getter and setter of that member; renaming
// the member therefore renames the option for optionNamed and for placeholders in help texts. The
// two font rows spell both out by hand, because their values lie inside overlayFont and are no
// direct members of the settings.
#define FIELD(member) .name = #member, .field = fieldOf<&S::member>()

// The first number is what the options file keeps under IndexType, so renumbering would change
// what existing files mean. The values run from 1 to 3 and the row's min and max repeat that
// range; a further choice needs the row's max raised as well.
constexpr OptionChoice indexChoices[] = {
    {1, "index.html", "index.html", "rbtnThumbPageName1"},
    {2, "default.asp", "default.asp", "rbtnThumbPageName2"},
    {3, "other", "Other:", "rbtnThumbPageName3"},
};

// The second column is the word for the command line, and cliHelpText shows it as the default in
// place of the number. The row repeats the words in "classic|modern" and the range in min and max,
// so a new style has to be added there too. A stored number that is neither of these falls back to
// 0, classic.
constexpr OptionChoice pageStyleChoices[] = {
    {0, "classic", "Classic", "rbtnPageStyleClassic"},
    {1, "modern", "Modern", "rbtnPageStyleModern"},
};

// As with the page styles, the numbers are stored and must keep their meaning, and an unknown one
// falls back to 0. The help text of --reduction names the three words and the default by hand
// instead of using a placeholder, so it must be edited along with this list or with the default.
constexpr OptionChoice reductionChoices[] = {
    {0, "classic", "Classic", "rbtnReductionClassic"},
    {1, "smooth", "Smooth", "rbtnReductionSmooth"},
    {2, "fast", "Fast", "rbtnReductionFast"},
};

// The overlay font is one value of the window (its dialog) and of tovi-cli (--font);
// the options file keeps only its face and size.
constexpr OptionField fontFace = {
    [](const S& s) -> OptionValue { return s.overlayFont.face; },
    [](S& s, const OptionValue& value) { s.overlayFont.face = std::get<QString>(value); }};
// The setter takes the value as it is: the limits 1 to 512 stand only in the row. std::get throws
// when the variant holds another type, so the row's kind has to stay Integer, just as the face's
// has to stay Text.
constexpr OptionField fontSize = {
    [](const S& s) -> OptionValue { return s.overlayFont.points; },
    [](S& s, const OptionValue& value) { s.overlayFont.points = std::get<int>(value); }};

// Builds the table on the first call and hands out the same rows ever after. They live until the
// program ends, so a reference to a row, such as the one optionNamed returns, stays valid and may
// be kept. Being local to a function, the table is also ready when code that runs before main asks
// for it.
std::span<const Option> rows()
{
    // Three rules hold for the rows. A row with the Size form must be followed directly by the row
    // of its height, because cliHelpText reads the next row for the second number. Names must be
    // unique, since optionNamed stops at the first match. Fields must stand in the member order of
    // Option, and those left out take their defaults. A closing false in a Flag's cli part marks a
    // switch that turns its option off: --jpg-only clears takeJpegEnding. A row without shapes,
    // such as openIndexAfterRun, changes neither images nor pages.
    static const Option table[] = {
        // Folders.
        {FIELD(sourceFolder), .kind = K::Text, .moment = M::RunStart, .control = "dirView",
         .explicitWindow = true, .stored = {"", "SourceDir"},
         .note = "the folder selected in the tree; tovi-cli's SOURCE. Stored as shown, the home "
                 "folder at a first start; a stored folder that is not there is kept"},
        {FIELD(destinationFolder), .kind = K::Text, .moment = M::RunStart, .control = "edDestPath",
         .explicitWindow = true, .stored = {"", "DestinationDir"},
         .note = "the destination edit as typed, read from the home folder; tovi-cli's DEST. "
                 "Stored as typed, as SourceDir"},
        {FIELD(takeJpegEnding), .kind = K::Flag, .moment = M::RunStart, .control = "chkJpegFiles",
         .stored = {"", "bJpegFiles"},
         .cli = {F::Flag, "jpg-only", "", "take only *.jpg files, not *.jpeg ones", false}},
        {FIELD(albums), .kind = K::Flag, .moment = M::RunStart, .shapes = Pages, .control = "chkAlbums",
         .stored = {"", "bAlbums"},
         .cli = {F::Flag, "albums", "",
                 "sub-folders of SOURCE become albums, each in the same folder of DEST"}},

        // Thumbnails.
        {FIELD(thumbWidth), .kind = K::Integer, .moment = M::BeforeImage, .shapes = ThumbnailsAndPages, .recordName = "ThumbWidth",
         .control = "edWidthThumb",
         .designed = 120, .reset = true, .min = 1, .max = 1000, .textFallback = 1,
         .stored = {"Resize\\Thumb", "Width"},
         .cli = {F::Size, "thumb-size", "WxH", "thumbnail box (default {default}, sides {min}..{max})"}},
        {FIELD(thumbHeight), .kind = K::Integer, .moment = M::BeforeImage, .shapes = ThumbnailsAndPages, .recordName = "ThumbHeight",
         .control = "edHeightThumb",
         .designed = 120, .reset = true, .min = 1, .max = 1000, .textFallback = 1,
         .stored = {"Resize\\Thumb", "Height"}, .note = "tovi-cli: the height of --thumb-size"},
        {FIELD(thumbPrefix), .kind = K::Text, .moment = M::BeforeImage, .shapes = Pages,
         .control = "edPrefixThumb", .reset = true,
         .fileNamePart = true, .stored = {"Resize\\Thumb", "Prefix"},
         .cli = {F::Text, "thumb-prefix", "TEXT", "put before each thumbnail's name (default none)"}},
        {FIELD(thumbSuffix), .kind = K::Text, .moment = M::BeforeImage, .shapes = Pages,
         .control = "edSuffixThumb", .reset = true,
         .fileNamePart = true, .stored = {"Resize\\Thumb", "Suffix"},
         .cli = {F::Text, "thumb-suffix", "TEXT",
                 "put after each thumbnail's base name (default {default})"}},
        {FIELD(thumbQuality), .kind = K::Integer, .moment = M::BeforeImage, .shapes = Thumbnails, .recordName = "ThumbQuality",
         .control = "tBarQualityThumb", .reset = true, .min = QualityMin, .max = QualityMax, .stored = {"Resize\\Thumb", "Quality"},
         .cli = {F::Number, "thumb-quality", "N", "thumbnail JPEG quality {min}..{max} (default {default})"}},
        {FIELD(neverEnlargeThumbs), .kind = K::Flag, .moment = M::BeforeImage, .shapes = ThumbnailsAndPages, .recordName = "NoThumbEnlarge",
         .control = "chkNoThumbEnlarge", .reset = true, .stored = {"Resize\\Thumb", "NoThumbEnlarge"},
         .cli = {F::Flag, "thumb-enlarge", "", "enlarge thumbnails of small photos too", false}},

        // Full-size images.
        {FIELD(resizeFull), .kind = K::Flag, .moment = M::RunStart, .shapes = ImagesAndPages, .recordName = "bResize",
         .control = "rbtnResizeFull",
         .designed = false, .reset = true, .stored = {"Resize\\Full", "bResize"},
         .cli = {F::Flag, "keep-size", "", "keep full-size images at their original size", false}},
        {FIELD(fullWidth), .kind = K::Integer, .moment = M::BeforeImage, .shapes = ImagesAndPages, .recordName = "FullWidth",
         .control = "edWidthFull",
         .designed = 500, .reset = true, .min = 1, .max = 10000, .textFallback = 1,
         .stored = {"Resize\\Full", "Width"},
         .cli = {F::Size, "full-size", "WxH", "full-size box (default {default}, sides {min}..{max})"}},
        {FIELD(fullHeight), .kind = K::Integer, .moment = M::BeforeImage, .shapes = ImagesAndPages, .recordName = "FullHeight",
         .control = "edHeightFull",
         .designed = 500, .reset = true, .min = 1, .max = 10000, .textFallback = 1,
         .stored = {"Resize\\Full", "Height"}, .note = "tovi-cli: the height of --full-size"},
        {FIELD(neverEnlargeFull), .kind = K::Flag, .moment = M::BeforeImage, .shapes = ImagesAndPages, .recordName = "NoFullEnlarge",
         .control = "chkNoFullEnlarge", .reset = true, .stored = {"Resize\\Full", "NoFullEnlarge"},
         .cli = {F::Flag, "full-enlarge", "", "enlarge full-size images of small photos too", false}},
        {FIELD(fullQuality), .kind = K::Integer, .moment = M::AfterHeader, .shapes = AllImages, .recordName = "FullQuality",
         .control = "tBarQualityFull", .designed = QualityKeepsEncoderDefault, .reset = true, .min = QualityMin, .max = QualityMax,
         .stored = {"Resize\\Full", "Quality"},
         .cli = {F::Number, "full-quality", "N",
                 "full-size JPEG quality {min}..{max} (default {default}; 100 means 90)"}},

        // The text overlay. Its section was always read as "Textoverlay"; key names ignore
        // case, so both spellings are this section.
        {FIELD(stampText), .kind = K::Flag, .moment = M::RunStart, .shapes = AllImages, .recordName = "bTextOverlay",
         .control = "chkTextOverlay", .reset = true,
         .stored = {"TextOverlay", "Enabled_Full"}, .note = "tovi-cli: on with --text"},
        {FIELD(overlayText), .kind = K::Text, .moment = M::RunStart, .shapes = AllImages, .recordName = "OverlayText",
         .control = "edTextOverlay",
         .stored = {"TextOverlay", "Text"},
         .cli = {F::Explicit, "text", "TEXT", "stamp TEXT on every full-size image"},
         .note = "tovi-cli: --text also turns the text overlay on"},
        {.name = "FontName", .field = fontFace, .kind = K::Text, .moment = M::BeforeImage, .shapes = AllImages,
         .control = "txtOverlayFontName", .explicitWindow = true,
         .stored = {"TextOverlay", "FontName"},
         .cli = {F::Explicit, "font", "FONT",
                 "the text's font: FACE,POINTS and any of bold, italic, underline, "
                 "strikeout, #RRGGBB, comma-separated (default {FontName},{FontSize})"},
         .note = "the font dialog's face; --font gives the whole font. Style and colour are not "
                 "stored: every start shows them as designed"},
        {.name = "FontSize", .field = fontSize, .kind = K::Integer, .moment = M::BeforeImage, .shapes = AllImages,
         
         .control = "txtOverlayFontSize", .explicitWindow = true, .min = 1, .max = 512,
         .stored = {"TextOverlay", "FontSize"}, .note = "the font dialog's size; part of --font"},

        // The picture overlay: not stored, so every start shows it off and empty.
        {FIELD(stampPicture), .kind = K::Flag, .moment = M::RunStart, .shapes = AllImages, .recordName = "bImageOverlay",
         .control = "chkImageOverlay",
         .note = "not stored; tovi-cli: on with --picture"},
        {FIELD(overlayPicture), .kind = K::Text, .moment = M::RunStart, .shapes = AllImages, .recordName = "OverlayPicture",
         .control = "edOverlayPicture",
         .explicitWindow = true,
         .cli = {F::Explicit, "picture", "FILE", "stamp the GIF picture FILE on every full-size image"},
         .note = "not stored; the file last chosen in the picture dialog; --picture also turns "
                 "the overlay on"},

        // Pages. Titles are not stored: each gallery has its own, and a run asks before it
        // uses the same title again.
        {FIELD(title), .kind = K::Text, .moment = M::RunStart, .shapes = Pages, .control = "edHTMLTitle",
         .cli = {F::Text, "title", "TEXT", "gallery title"}, .note = "not stored"},
        {FIELD(subtitle), .kind = K::Text, .moment = M::RunStart, .shapes = Pages,
         .control = "edHTMLSubtitle",
         .cli = {F::Text, "subtitle", "TEXT", "subtitle shown on the index pages"},
         .note = "not stored"},
        {FIELD(imagePages), .kind = K::Flag, .moment = M::RunStart, .shapes = ThumbnailsAndPages, .recordName = "bImageHTML",
         .control = "rbtnHTMLForFullImages", .stored = {"HTML", "bImageHTML"},
         .cli = {F::Flag, "thumbs-only", "", "only thumbnails and index pages, no image pages", false}},
        {FIELD(imageComments), .kind = K::Flag, .moment = M::BeforeImage, .shapes = Pages,
         .control = "chkImageText",
         .stored = {"HTML", "bComments"},
         .cli = {F::Explicit, "comments", "FILE",
                 "comments, lines of IMAGENAME<TAB>COMMENT (\"\\n\" breaks a line)"},
         .note = "tovi-cli: on with --comments, which gives the comments instead of asking"},
        {FIELD(splitPages), .kind = K::Flag, .moment = M::RunStart, .shapes = Pages,
         .control = "chkHTMLPages",
         .designed = false, .stored = {"HTML", "bMultiPages"},
         .cli = {F::Flag, "single-page", "", "put all thumbnails on one index page", false}},
        {FIELD(openIndexAfterRun), .kind = K::Flag, .moment = M::RunEnd, .control = "chkLoadIndex",
         .stored = {"HTML", "bLoadIndex"},
         .cli = {F::Flag, "open", "", "open the first index page when done"}},
        {FIELD(onlyRedoChanged), .kind = K::Flag, .moment = M::RunStart, .control = "chkUpdate",
         .stored = {"HTML", "bUpdate"},
         .cli = {F::Flag, "update", "",
                 "only redo what changed since the last run, as the record it left in DEST says"}},
        {FIELD(removeOldFiles), .kind = K::Flag, .moment = M::RunStart, .control = "chkClean",
         .stored = {"HTML", "bClean"},
         .cli = {F::Flag, "clean", "",
                 "remove the files an earlier run made for photos no longer in SOURCE, unless "
                 "changed since"}},
        {FIELD(columns), .kind = K::Integer, .moment = M::RunStart, .shapes = Pages,
         .control = "udHTMLColumns",
         .min = 1, .max = 100, .textFallback = 4, .stored = {"HTML", "Columns"},
         .cli = {F::EditText, "columns", "N", "thumbnails per row (default {default})"}},
        {FIELD(rows), .kind = K::Integer, .moment = M::RunStart, .shapes = Pages,
         .control = "udHTMLRows", .min = 1,
         .max = 100, .textFallback = 6, .stored = {"HTML", "Rows"},
         .cli = {F::EditText, "rows", "N", "rows per index page (default {default})"}},
        {FIELD(indexChoice), .kind = K::Choice, .moment = M::RunStart, .shapes = Pages, .min = 1, .max = 3,
         .stored = {"HTML", "IndexType"}, .choices = indexChoices,
         .note = "a stored number that is no choice selects \"Other:\"; the run reads IndexPageName"},
        {FIELD(otherIndexName), .kind = K::Text, .moment = M::RunStart, .shapes = Pages,
         .control = "edThumbpageName",
         .stored = {"HTML", "ThumbIndexName"}, .note = "the \"Other:\" name"},
        {FIELD(indexPageName), .kind = K::Text, .moment = M::RunStart, .shapes = Pages,
         .explicitWindow = true,
         .fileNamePart = true,
         .cli = {F::Explicit, "index-name", "NAME", "name of the first index page (default {default})"},
         .note = "not stored: the window makes it of IndexType and ThumbIndexName; tovi-cli "
                 "refuses a blank name"},
        {FIELD(countInTitle), .kind = K::Flag, .moment = M::RunStart, .shapes = Pages,
         .control = "chkImageCountInTitle", .designed = false,
         .stored = {"HTML", "bImageCountInTitle", "bComments"},
         .cli = {F::Flag, "no-count-in-title", "", "leave the image number out of image page titles",
                 false}},
        {FIELD(passwordProtect), .kind = K::Flag, .moment = M::RunStart, .shapes = Pages,
         .control = "chkPasswordProtected",
         .note = "not stored; counts only with default.asp as the index page; tovi-cli: on with "
                 "--password-file"},
        {FIELD(password), .kind = K::Text, .moment = M::AfterHeader, .shapes = Pages, .control = "edPassword",
         .cli = {F::Explicit, "password-file", "FILE",
                 "protect the gallery with the password on FILE's first line (only with "
                 "--index-name default.asp)"},
         .note = "a secret, never stored"},
        {FIELD(pageStyle), .kind = K::Choice, .moment = M::RunStart, .shapes = Pages, .min = 0,
         .max = 1,
         .stored = {"HTML", "PageStyle"},
         .cli = {F::Choice, "page-style", "classic|modern",
                 "classic table pages, or modern pages that fit phones and desktops "
                 "(default {default})"},
         .choices = pageStyleChoices, .unknownChoice = 0},
        {FIELD(photoViewer), .kind = K::Flag, .moment = M::RunStart, .shapes = Pages,
         .control = "chkPhotoViewer", .stored = {"HTML", "bPhotoViewer"},
         .cli = {F::Flag, "no-viewer", "",
                 "modern pages: open photos on their image pages instead of in a viewer over the "
                 "index page",
                 false},
         .note = "counts only with modern pages"},
        {FIELD(photoDetails), .kind = K::Flag, .moment = M::RunStart, .shapes = Pages,
         .control = "chkPhotoDetails", .stored = {"HTML", "bPhotoDetails"},
         .cli = {F::Flag, "details", "",
                 "show under each photo on its page when it was taken, the camera, the lens and "
                 "the exposure"},
         .note = "counts only with image pages"},
        {FIELD(captionsFromPhotos), .kind = K::Flag, .moment = M::RunStart, .shapes = Pages,
         .control = "chkPhotoCaptions", .stored = {"HTML", "bPhotoCaptions"},
         .cli = {F::Flag, "captions-from-photos", "",
                 "a photo's own title or description is its comment unless --comments gives one"},
         .note = "counts only with image pages; with comments on, the question starts with it"},
        {FIELD(largeImages), .kind = K::Flag, .moment = M::RunStart, .shapes = Pages,
         .control = "chkLargeImages", .stored = {"Resize\\Large", "bLarge"},
         .cli = {F::Flag, "no-large", "",
                 "modern pages: no large images for big screens beside the full-size ones", false},
         .note = "counts only with modern image pages and resized full-size images"},
        {FIELD(largeWidth), .kind = K::Integer, .moment = M::BeforeImage, .shapes = LargeAndPages,
         .recordName = "LargeWidth", .control = "edWidthLarge", .min = 1, .max = 10000, .textFallback = 1,
         .stored = {"Resize\\Large", "Width"},
         .cli = {F::Size, "large-size", "WxH",
                 "large images' box, never enlarged (default {default}, sides {min}..{max})"}},
        {FIELD(largeHeight), .kind = K::Integer, .moment = M::BeforeImage, .shapes = LargeAndPages,
         .recordName = "LargeHeight", .control = "edHeightLarge", .min = 1, .max = 10000, .textFallback = 1,
         .stored = {"Resize\\Large", "Height"}, .note = "tovi-cli: the height of --large-size"},

        // Photos as the camera meant them.
        {FIELD(turnUpright), .kind = K::Flag, .moment = M::BeforeImage, .shapes = AllImagesAndPages, .recordName = "bUpright",
         .control = "chkUpright",
         .stored = {"Resize", "bUpright"},
         .cli = {F::Flag, "no-upright", "",
                 "leave photos as stored instead of turning them upright by their Exif orientation",
                 false}},
        {FIELD(keepColourProfiles), .kind = K::Flag, .moment = M::BeforeImage, .shapes = AllImages, .recordName = "bColourProfiles",
         .control = "chkColourProfiles", .stored = {"Resize", "bColourProfiles"},
         .cli = {F::Flag, "no-colour-profile", "",
                 "leave the photos' colour profiles out of the images made anew", false}},
        {FIELD(keepPrivateData), .kind = K::Flag, .moment = M::BeforeImage, .shapes = FullAndLarge,
         .recordName = "bPrivateData", .control = "chkPrivateData", .stored = {"Resize", "bPrivateData"},
         .cli = {F::Flag, "keep-private-data", "",
                 "keep location, serial numbers, owner, XMP, IPTC and previews in full-size "
                 "images copied from photos"}},
        {FIELD(reduction), .kind = K::Choice, .moment = M::BeforeImage, .shapes = AllImages, .recordName = "Reduction", .min = 0,
         .max = 2,
         .stored = {"Resize", "Reduction"},
         .cli = {F::Choice, "reduction", "HOW",
                 "how to reduce photos: classic (default), smooth (no moire) or fast "
                 "(smooth from a smaller decode)"},
         .choices = reductionChoices, .unknownChoice = 0,
         .note = "an options file with only the earlier bSmoothReduction reads its 1 as Smooth; "
                 "tovi-cli: --smooth is --reduction smooth"},
    };
    // The span takes its length from the array, so a new row needs no count changed anywhere.
    return table;
}

#undef FIELD

// The form of a value for running text: a text comes without the quotes that shownValue puts round
// it, so index.html stays index.html in a help line. Flags and numbers look the same in both.
QString shownPlain(const OptionValue& value)
{
    // get_if gives null when the variant holds another type, so a flag or a number simply falls
    // through to shownValue instead of throwing.
    if (const auto* text = std::get_if<QString>(&value))
        return *text;
    return shownValue(value);
}

} // namespace

// Gives other code the rows in table order. They are read-only, and the span can be kept because
// the table is never rebuilt.
std::span<const Option> optionTable()
{
    return rows();
}

// Fills the placeholders of an option's help text from the table, so that defaults and limits are
// written down once. For a Size option the argument must be the row inside the table, not a copy
// of it, because the row after it in memory is read as well.
QString cliHelpText(const Option& option)
{
    // A help text without placeholders comes through unchanged, as the replacements below then
    // find nothing.
    QString help = QString::fromUtf8(option.cli.help);
    QString shown = shownPlain(option.firstStart());
    // A choice would otherwise be shown by its bare number. If the first-start value of the page
    // style is 0, the help says "classic", the word that can be typed, and not "0". Options
    // without choices skip the loop, and a value that matches no choice keeps its number.
    for (const OptionChoice& choice : option.choices) {
        // Wrapping the number makes both sides variants, which are equal only when they hold the
        // same type and the same value.
        if (OptionValue(choice.value) == option.firstStart())
            shown = QLatin1String(choice.name);
    }
    // One switch sets two options here, so the default is joined from this row and the next: 120
    // and 90 are shown as 120x90. The three Size rows each have their height row behind them,
    // which also keeps this step from running past the end of the table.
    if (option.cli.form == CliForm::Size)
        shown += u'x' + shownPlain((&option + 1)->firstStart());
    help.replace(QLatin1String("{default}"), shown);
    // For a Size option these are the limits of the width alone, yet the text speaks of both
    // sides. That holds because each height row repeats its width row's limits, for instance 1 to
    // 1000 for thumbnails; change the two together.
    help.replace(QLatin1String("{min}"), QString::number(option.min));
    help.replace(QLatin1String("{max}"), QString::number(option.max));
    // Lets a help text name the default of any row, as --font does with {FontName},{FontSize},
    // since its one argument covers two rows. A choice named this way shows its number, not its
    // word. As this runs last, it also searches the text that the earlier replacements put in.
    for (const Option& other : rows())
        help.replace(u'{' + QLatin1String(other.name) + u'}', shownPlain(other.firstStart()));
    return help;
}

// Finds a row by its exact name, upper and lower case included. That is the member's name for rows
// made with FIELD: "thumbWidth" is found, while "ThumbWidth", the same row's recordName, is not.
// The reference points into the table itself, so it suits cliHelpText. An unknown name ends the
// program, so pass only names fixed in the code, not what a user typed.
const Option& optionNamed(QStringView name)
{
    for (const Option& option : rows()) {
        if (name == QLatin1String(option.name))
            return option;
    }
    // qFatal does not return, which is why no value is returned after the loop.
    qFatal("no option %s", qPrintable(name.toString()));
}

// Copies from fresh to held just the options whose row names this moment; the rest of held stays
// as it was. An option changed while a run is going on thus takes effect only when its own moment
// comes: at BeforeImage a new thumbWidth is taken over, but a new title is not, as titles belong
// to RunStart. Until its moment has come once, an option in held still has whatever value the
// caller put there.
void takeOptionsAt(ReadMoment moment, const GallerySettings& fresh, GallerySettings& held)
{
    for (const Option& option : rows()) {
        // The value travels as a variant from one settings object to the other through the same
        // row, so getter and setter agree on its type and a new row is covered without any change
        // here.
        if (option.moment == moment)
            option.field.set(held, option.field.get(fresh));
    }
    // The font's style and colour are read with its face and size.
    if (moment == ReadMoment::BeforeImage)
        held.overlayFont = fresh.overlayFont;
}

// Writes a value as one unambiguous piece of text: a text in double quotes, so that an empty one
// or one with spaces at its ends can still be seen, a flag as 1 or 0, a number in decimal. Quotes
// inside the text are not escaped, so the result is for showing and comparing, not for reading
// back.
QString shownValue(const OptionValue& value)
{
    if (const auto* text = std::get_if<QString>(&value))
        return QStringLiteral("\"%1\"").arg(*text);
    // Matches only a real flag, never an integer that happens to be 1, although both come out as
    // "1".
    if (const auto* flag = std::get_if<bool>(&value))
        return QString::number(*flag ? 1 : 0);
    // Relies on int being the one type left after the two tests above. If OptionValue gains
    // another type, this throws for it until it has a branch of its own.
    return QString::number(std::get<int>(value));
}

} // namespace tovi
