/*
 * Builds the text of two manual pages, one for the command line program and one for the window,
 * and returns each as finished roff bytes. Each page function fills a ManPage of its own from top
 * to bottom, and since that class only appends, the order of the calls is the order on the page.
 * The prose is written out here, while the option lists come from cliFlagTexts() and
 * windowFlags(), so a flag added to those tables reaches its page without an edit here. String
 * literals are escaped as they turn into Roff, and bold() and italic() escape their text before
 * putting font changes around it. The helpers at the top hold the wording that both pages share.
 */
#include "tools/ManPages.h"

#include "cli/CliOptions.h"
#include "common/Program.h"
#include "engine/GalleryRecord.h"
#include "settings/SettingsStore.h"
#include "tools/ManPage.h"
#include "ui/WindowArguments.h"

namespace tovi {

namespace {

// Source and Manual become the fourth and fifth arguments of .TH on both pages. They are QString
// objects set up during static initialization, so a page must not be built from another file's
// static initializer, which may run earlier.
const QString Source = QStringLiteral("Tovi ") + QLatin1String(Version);
const QString Manual = QStringLiteral("User Commands");

// "-q, --quiet" with the value's name after it: "--thumb-size WxH".
Roff flagTag(const QStringList& names, const QString& valueName)
{
    // Starts empty, and the loop reads that as "no name so far". The names q and quiet give -q,
    // --quiet, with each name in bold and the comma between them in the plain font.
    Roff tag;
    for (const QString& name : names) {
        if (!tag.text().isEmpty())
            tag = tag + ", ";
        // The length of the name picks the dashes: one character gets one dash, anything longer
        // gets two. The table therefore has to hold names without dashes. They are added before
        // bold() escapes the whole, so they come out as \- like the hyphens inside a name.
        tag = tag + bold((name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name);
    }
    // The value name follows once, after the last name and not after each one. With thumb-size and
    // WxH the tag reads --thumb-size WxH; an empty valueName leaves no trailing blank.
    if (!valueName.isEmpty())
        tag = tag + " " + italic(valueName);
    return tag;
}

Roff optionsFile()
{
    // Shows the place used when XDG_CONFIG_HOME is not set; optionsFileText() gives the other one.
    // Both append the same configRelativePath(), so the two places cannot drift apart.
    return italic(QStringLiteral("~/.config/") + SettingsStore::configRelativePath());
}

// The record is kept while either option is on; their names differ by program.
Roff recordText(const Roff& update, const Roff& clean)
{
    // The chain is evaluated from left to right with a Roff as its running result, which is why
    // each bare literal after a + is converted and escaped. Nothing is put between the pieces, so
    // each one has to bring its own blank at the joint. The journal's name is RecordName with an
    // ending added, so the single pattern RecordName* in the rsync example covers both files.
    return Roff("What Tovi wrote into the destination, kept there by a run with ") + update + " or "
        + clean + " on and read by the next such run: it lets a run redo only what changed "
        + "and remove only files it made. A missing or damaged record, or one written in "
        + "another folder, makes every photo be made again and removes nothing. A run with both off neither reads nor writes it. "
        + "Beside it, " + italic(RecordName + JournalEnding) + " notes each file before it is put in place, "
        + "until the record is saved: after a run that was killed, the next run takes the files it noted that still "
        + "stand as noted for the program's own. A web server needs neither (" + bold("rsync --exclude '" + RecordName + "*'") + ").";
}

Roff optionsFileText(const QString& program)
{
    // program is plain text, escaped when it is joined on. It comes right after a full stop and a
    // blank, so it has to be one or more whole sentences, saying how that program treats the file.
    return Roff("The options the window keeps between starts, in the registry editor's "
                "export format; under ")
        + italic(QStringLiteral("$XDG_CONFIG_HOME/") + SettingsStore::configRelativePath())
        + " when " + bold("XDG_CONFIG_HOME") + " is set. " + program;
}

} // namespace

QByteArray cliManPage()
{
    ManPage page(QStringLiteral("tovi-cli"), 1, QLatin1String(ReleaseDate), Source, Manual);
    // A QString and not a literal in each place, because FILES also joins it with RecordName into
    // one path.
    const QString dest = QStringLiteral("DEST");

    page.section(QStringLiteral("NAME"));
    // The form "name - description" on one line is what whatis and apropos index, so the name
    // stays free of font changes and the description stays short.
    page.paragraph("tovi-cli - make a web gallery of a folder of JPEG photos");

    page.section(QStringLiteral("SYNOPSIS"));
    page.paragraph(bold("tovi-cli") + " [" + italic("OPTION") + "]... " + italic("SOURCE") + " "
                   + italic(dest));
    // A paragraph of its own keeps this second form on a separate line; within one paragraph roff
    // would fill both forms into the same line.
    page.paragraph(bold("tovi-cli --help") + " | " + bold("--version"));

    page.section(QStringLiteral("DESCRIPTION"));
    // The literals hold no line breaks, so the paragraph goes out as one long line of roff, which
    // is then filled to the reader's width. Where the source breaks a literal has no effect on the
    // page.
    page.paragraph(bold("tovi-cli") + " makes a static web gallery of the JPEG photos in the folder "
                   + italic("SOURCE") + " (its " + bold("*.jpg") + " and " + bold("*.jpeg") + " files, the "
                   + "extension in any case, in name order; sub-folders are not looked into, and "
                   + "the log says how many of them hold photos) in the folder " + italic(dest)
                   + ": a thumbnail and a resized or copied full-size image of every photo, index "
                   + "pages that show the thumbnails in a table, and a page for each image. It "
                   + "makes the same galleries as the window " + bold("tovi") + "(1), with its "
                   + "options as flags.");
    // This is prose by hand: nothing ties the list of questions or the rules for answering them to
    // the code that asks. When a question is added or an answer changes, this text has to be
    // changed along with it.
    page.paragraph(Roff("The run log goes to standard output; questions and messages go to standard "
                        "error, where a progress bar with the photos done and the time left is drawn "
                        "when it is a terminal; a completed run ends with one line there that "
                        "gives the photos, the index pages, the time and the index page to open as "
                        "a file:// address. A question (a destination that does not exist, a "
                        "blank title, a title used for the last gallery, an overlay picture that "
                        "is missing) is answered on standard input with ")
                   + bold("y") + " or " + bold("n") + "; " + bold("--yes")
                   + " answers Yes to every question, and without a terminal on standard input "
                   + "the answer is No.");
    page.paragraph(Roff("Every file is written under a hidden temporary name in ") + italic(dest)
                   + " and renamed over its target when whole, so an earlier page or image stays "
                   + "until its new version is complete. A run that would lose a photo (names "
                   + "that differ only in case, a photo named as another's thumbnail) is refused "
                   + "before anything is written, with a message naming the files.");
    // Angle brackets mean nothing to roff and pass through the escaping unchanged, so the tags
    // show on the page as they would be typed.
    page.paragraph(Roff("Titles, subtitles and comments are HTML by design: markup in them (")
                   + bold("<b>") + ", " + bold("<br>") + ", " + bold("<a href=...>")
                   + ") reaches the pages as it is, as in the window. So a file given to "
                   + bold("--comments") + " is trusted like the options themselves; photo names "
                   + "are always escaped. Comments are remembered in the destination: a line of "
                   + "that file with an empty comment clears a photo's comment, and a photo "
                   + "with no line keeps the one it was given before.");
    // The defaults promised here have to be stated in the help texts of the flags, since the loop
    // below prints the names, the value name and the help, and adds nothing to them.
    page.paragraph(Roff("Options not given take the defaults shown below; ") + bold("tovi-cli")
                   + " does not read the options the window keeps (see " + bold("FILES") + ").");

    page.section(QStringLiteral("OPTIONS"));
    // The flags appear in the order of the table. A line break inside a help text starts a new
    // line of roff but not a new paragraph, and empty lines in it are dropped.
    for (const CliFlagText& flag : cliFlagTexts())
        page.tagged(flagTag(flag.names, flag.valueName), flag.help);

    page.section(QStringLiteral("EXIT STATUS"));
    page.tagged(bold("0"), "The gallery was completed; also after --help and --version.");
    page.tagged(bold("1"), Roff("A check or a No answer ended the run: ") + italic(dest)
                               + " does not exist and was not made, or is " + italic("SOURCE") + ", " + italic("SOURCE")
                               + " holds no photos, output names would clash, an output would "
                               + "replace a photo or a folder, another run is writing into " + italic(dest)
                               + ", " + italic(dest) + " cannot be read (so it cannot be locked)"
                               + ", or a question was answered No.");
    page.tagged(bold("2"), Roff("Bad usage: an unknown flag, a flag given twice, a value out of its "
                                "range, not two folders, or a file named by --password-file or "
                                "--comments that cannot be read. Nothing was written."));
    page.tagged(bold("3"), Roff("An error ended the run, such as a photo that cannot be read, a full "
                                "disk or too little memory; the message on standard error names "
                                "the file. The files written so far stay."));
    // The tags stand in the order of the signals in the text: 128 + 1 for SIGHUP, 128 + 2 for
    // SIGINT and 128 + 15 for SIGTERM.
    page.tagged(bold("129") + ", " + bold("130") + ", " + bold("143"),
                Roff("A hangup (SIGHUP, the terminal was closed), an interrupt (SIGINT, Ctrl-C) or "
                     "SIGTERM stopped the run: 128 and the signal's number."));
    // Coming after tagged entries, this paragraph opens with .PP, which ends their hanging indent.
    // It goes back to the left margin and so reads as a note on the section, not as more text for
    // the last status.
    page.paragraph(Roff("SIGINT, SIGTERM and SIGHUP let the step at hand (one file) finish; the "
                        "run then writes its closing log lines and ends, leaving an unfinished "
                        "index page at its earlier version. A second signal ends the program at "
                        "once, and so does the first while a question waits for its answer. A "
                        "hangup ignored when tovi-cli starts (") + bold("nohup") + "(1)) stays "
                   + "ignored. When the reader of standard output goes away, the log is dropped "
                   + "and the gallery is made to its end.");

    page.section(QStringLiteral("ENVIRONMENT"));
    page.tagged(bold("TOVI_DEBUG"), "When set, Qt's warnings and debugging messages are shown on "
                                    "standard error too; otherwise only its critical ones are.");
    page.tagged(bold("DISPLAY") + ", " + bold("WAYLAND_DISPLAY"),
                Roff("Not needed to make a gallery. ") + bold("--open") + " hands the index page to "
                    + bold("xdg-open") + "(1), which opens it in the desktop's browser.");

    page.section(QStringLiteral("FILES"));
    // The command line page names the two options by their flags, in bold; the window's page
    // passes the quoted wording of its options to the same text.
    page.tagged(italic(dest + u'/' + RecordName), recordText(bold("--update"), bold("--clean")));
    page.tagged(optionsFile(), optionsFileText(QStringLiteral("tovi-cli neither reads nor writes it.")));

    page.section(QStringLiteral("EXAMPLES"));
    page.paragraph(Roff("A gallery titled Holiday of the photos in ") + italic("~/Photos/2026")
                   + ", made in " + italic("~/web/holiday") + ":");
    page.example({QStringLiteral("tovi-cli --title Holiday ~/Photos/2026 ~/web/holiday")});
    page.paragraph("The same with every full-size image stamped with a text and a logo, and the "
                   "modern pages that fit phones:");
    // Each list entry is one line of the example. The backslash at its end is printed as a real
    // backslash, so the shell joins the three lines when they are copied. The four leading blanks
    // survive because example() does not strip them as paragraph text is stripped, and quotes and
    // tildes come out as the characters to type.
    page.example({QStringLiteral("tovi-cli --title Holiday --text \"(c) 2026 Ana\" \\"),
                  QStringLiteral("    --font \"Liberation Sans,14,bold,#202020\" --picture logo.gif \\"),
                  QStringLiteral("    --page-style modern ~/Photos/2026 ~/web/holiday")});
    page.paragraph("After photos were added or removed, only what changed is made again, and the "
                   "files of photos no longer there are removed:");
    page.example({QStringLiteral("tovi-cli --title Holiday --update --clean ~/Photos/2026 ~/web/holiday")});

    page.section(QStringLiteral("SEE ALSO"));
    // The section number stays outside bold() and follows without a blank, the usual way to write
    // a reference to another page.
    page.paragraph(bold("tovi") + "(1), " + bold("xdg-open") + "(1)");
    return page.text();
}

// Follows the same order of sections as the command line page, without EXAMPLES. The operand
// FOLDER and the notes on Qt's options are written by hand, as the table supplies only the
// window's own flags.
QByteArray windowManPage()
{
    ManPage page(QStringLiteral("tovi"), 1, QLatin1String(ReleaseDate), Source, Manual);

    page.section(QStringLiteral("NAME"));
    page.paragraph("tovi - make a web gallery of a folder of JPEG photos, in a window");

    page.section(QStringLiteral("SYNOPSIS"));
    Roff synopsis = bold("tovi");
    // Only the last name of each flag is shown, and it gets two dashes whatever its length, so the
    // table has to list the long name last. Names h and help would add [--help]. An entry with no
    // names at all would break last(), which needs a list that is not empty.
    for (const WindowFlag& flag : windowFlags())
        synopsis = synopsis + " [" + bold("--" + flag.names.last()) + "]";
    page.paragraph(synopsis + " [" + italic("FOLDER") + "]");

    page.section(QStringLiteral("DESCRIPTION"));
    page.paragraph(bold("tovi") + " opens a window that makes a static web gallery of a folder of "
                   + "JPEG photos: a thumbnail and a resized or copied full-size image of every "
                   + "photo, index pages that show the thumbnails in a table, and a page for each "
                   + "image, optionally with a comment, a stamped text or picture, and a password "
                   + "include for ASP servers.");
    // The tab and button names are literals here, so renaming one in the window means changing it
    // in this text too.
    page.paragraph(Roff("Pick the source folder in the tree of the ") + bold("Browse Source")
                   + " tab, which lists its photos and previews the one selected with its name "
                   + "and size; set the sizes and qualities on " + bold("Resize") + ", a text or GIF "
                   + "picture to stamp on " + bold("Overlay") + ", the titles, table layout and "
                   + "page style on " + bold("Html") + "; type or pick the destination folder below "
                   + "the tabs, and press " + bold("Create Gallery") + ". Each step of the run is "
                   + "written to the " + bold("Log") + " tab.");
    page.paragraph(Roff("Titles, subtitles and comments are HTML by design: markup typed in them (")
                   + bold("<b>") + ", " + bold("<br>") + ", " + bold("<a href=...>")
                   + ") reaches the pages as it is; photo names are always escaped.");
    page.paragraph(Roff("The window keeps its options between starts (see ") + bold("FILES")
                   + "). " + bold("tovi-cli") + "(1) makes the same galleries from a terminal.");

    page.section(QStringLiteral("OPTIONS"));
    // FOLDER is an operand and not a flag, so it is set in italics and placed ahead of the loop
    // over the flags.
    page.tagged(italic("FOLDER"), "Open with FOLDER selected as the source folder. A FOLDER that "
                                  "does not exist or is no folder is named on standard error and "
                                  "the window opens as usual.");
    // The empty QString leaves out the value name, so a window flag is shown by its names alone.
    for (const WindowFlag& flag : windowFlags())
        page.tagged(flagTag(flag.names, QString()), flag.help);
    // Starts a plain paragraph after the tagged ones, so the remark stands at the margin and not
    // under the last flag.
    page.paragraph(Roff("The window also takes Qt's own options, such as ") + bold("-style")
                   + " " + italic("NAME") + ".");

    page.section(QStringLiteral("EXIT STATUS"));
    page.tagged(bold("0"), "The window was closed; also after --help and --version.");
    page.tagged(bold("1"), "No display to open the window on: none is named by DISPLAY, "
                           "WAYLAND_DISPLAY or QT_QPA_PLATFORM, or the one named cannot be reached. "
                           "The message on standard error says so.");
    page.tagged(bold("2"), "Bad usage: an unknown option or more than one FOLDER.");

    page.section(QStringLiteral("ENVIRONMENT"));
    page.tagged(bold("HOME"), "The folder the tree and the destination start at when no options "
                              "are stored yet.");
    page.tagged(bold("XDG_CONFIG_HOME"), Roff("Where the options file is kept (see ") + bold("FILES")
                                             + ").");
    page.tagged(bold("DISPLAY") + ", " + bold("WAYLAND_DISPLAY") + ", " + bold("QT_QPA_PLATFORM"),
                "The display the window opens on, as for every Qt program.");

    page.section(QStringLiteral("FILES"));
    // The argument fills the place of the closing sentences in the shared text, telling when the
    // window reads and replaces the file and what it leaves out.
    page.tagged(optionsFile(),
                optionsFileText(QStringLiteral("It is read when the window opens and replaced "
                                               "whole when it closes. A file that cannot be "
                                               "read is kept beside it, with .bad added to its name. The "
                                               "title, subtitle, password and picture overlay "
                                               "are not kept.")));
    // DESTINATION stands for the folder chosen in the window, which has no DEST operand to refer
    // to. The option names carry their own quotation marks, which are escaped like other text and
    // print as straight quotes.
    page.tagged(italic(QStringLiteral("DESTINATION/") + RecordName),
                recordText("\"Only redo what changed\"", "\"Remove files of photos no longer in the folder\""));

    page.section(QStringLiteral("SEE ALSO"));
    page.paragraph(bold("tovi-cli") + "(1)");
    return page.text();
}

} // namespace tovi
