/*
 * Checks the program and website editors that open from the main window's menu actions and from
 * files dropped on the entry list. It covers what the editors prefill, how confirm and cancel
 * change the catalogue rows in run.rows(), which captions are listed afterwards, and which prompts
 * appear. A stored row has five fields separated by bars: category, name, path, icon and address.
 * For example, "常用工具|工具|/usr/bin/tool --go|icon|" is a program row, and "网站收藏|Debian 新闻|||address"
 * is a website row. The fixture's catalogue starts with 3 rows, and the current category lists two
 * captions.
 */
#include "intake/program_editor_names.h"
#include "intake/website_editor_names.h"
#include "mainwindow/entry_list_widget.h"
#include "mainwindow/launcher_fixture.h"
#include "mainwindow/main_window_names.h"
#include "readers/icon_group.h"
#include "support/host_files.h"

#include <QAction>
#include <QBuffer>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <filesystem>
#include <functional>
#include <gmock/gmock.h>

namespace corvella::mainwindow {
namespace {

namespace name = mainWindowName;

using corvella::testing::findNamed;
using platform::MessageIcon;
using ::testing::ElementsAre;
namespace program = intake::programEditorName;
namespace website = intake::websiteEditorName;

class EditorsTest : public corvella::testing::LauncherTest {
protected:
    // Asserting inside SetUp stops the test if the window fails to start.
    void SetUp() override { ASSERT_TRUE(makeWindow().start().running); }

    void trigger(const char* command) { findNamed<QAction>(*window, command)->trigger(); }
    // Returns null when no program editor is open, or when a closed one has already been deleted.
    QWidget* programEditor() const { return window->findChild<QWidget*>(program::window); }
    QWidget* websiteEditor() const { return window->findChild<QWidget*>(website::window); }
    QLineEdit* box(QWidget* editor, const char* name)
    {
        return findNamed<QLineEdit>(*editor, name);
    }
    QComboBox* categories(QWidget* editor)
    {
        // Chooses the category box's object name by whether the given editor is the open website
        // editor.
        return findNamed<QComboBox>(*editor, editor == websiteEditor() ? website::categoryBox
                                                                       : program::categoryBox);
    }
    void click(QWidget* editor, const char* button)
    {
        findNamed<QPushButton>(*editor, button)->click();
        // Runs pending deferred deletions, so an editor that closed itself is gone and the lookup
        // returns null right afterwards.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void pressOn(QWidget* editor, const char* control)
    {
        // A mouse press on the path box or the icon picture is what opens the file dialog in these
        // tests.
        QTest::mousePress(findNamed<QWidget>(*editor, control), Qt::LeftButton);
    }
    void select(const char* caption)
    {
        // Adds every item with a matching caption to the selection. Items selected earlier stay
        // selected.
        for (int i = 0; i < list().count(); ++i)
            if (item(i).text() == QString::fromUtf8(caption))
                item(i).setSelected(true);
    }
    void drop(const std::vector<std::string>& paths)
    {
        QStringList files;
        for (const auto& path : paths)
            files << QString::fromStdString(path);
        // Emits the list's filesDropped signal directly, which skips the drag-and-drop events.
        emit findNamed<EntryListWidget>(*window, name::entryList)->filesDropped(files);
    }
    // A small icon file: one 32 × 32 PNG image.
    std::string writeIcon(const char* name)
    {
        // A solid red image, so tests can tell this icon by the colour of its pixels once it is
        // shown.
        QImage image(32, 32, QImage::Format_ARGB32);
        image.fill(Qt::red);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        readers::IconGroup group;
        // The group gets one 32 × 32 entry whose image data is the PNG bytes. writeIcoFile turns
        // the group into the file that is written.
        group.images.push_back({32, 32, 0, 1, 32, png.toStdString()});
        return run.folder.write(name, readers::writeIcoFile(group));
    }
};

TEST_F(EditorsTest, AddingAProgramStoresItUnderTheChosenCategoryAndListsTheCurrentOne)
{
    trigger(name::addProgramItem);
    QWidget* editor = programEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->windowTitle(), "添加程序");
    EXPECT_EQ(findNamed<QPushButton>(*editor, program::confirmButton)->text(), "添 加");
    EXPECT_EQ(categories(editor)->currentText(), "常用工具");
    EXPECT_TRUE(box(editor, program::nameBox)->text().isEmpty());
    // The icon path box exists but is hidden inside the editor.
    EXPECT_FALSE(box(editor, program::iconPathBox)->isVisibleTo(editor));

    box(editor, program::nameBox)->setText("眼睛");
    box(editor, program::pathBox)->setText("xeyes -geometry 40x40");
    categories(editor)->setCurrentText("游戏休闲");
    click(editor, program::confirmButton);

    EXPECT_EQ(programEditor(), nullptr);
    EXPECT_TRUE(prompter.shown().empty());
    // The new program row is appended with empty icon and address fields.
    EXPECT_EQ(run.rows().back(), "游戏休闲|眼睛|xeyes -geometry 40x40||");
    // The list still shows the current category, so an entry stored under another category does
    // not appear in it.
    EXPECT_THAT(captions(), ElementsAre("终端", "时钟"));
}

TEST_F(EditorsTest, AProgramNeedsAName)
{
    trigger(name::addProgramItem);
    click(programEditor(), program::confirmButton);
    EXPECT_THAT(prompter.texts(), ElementsAre("请输入程序名称"));
    EXPECT_EQ(prompter.shown()[0].icon, MessageIcon::None);
    EXPECT_NE(programEditor(), nullptr);
    // A failed confirm leaves the row count at the fixture's 3.
    EXPECT_EQ(run.rows().size(), 3u);
}

TEST_F(EditorsTest, ModifyingChangesTheSelectedEntry)
{
    trigger(name::modifyItem);
    // Modify with nothing selected shows this prompt and opens no editor.
    EXPECT_THAT(prompter.texts(), ElementsAre("请选择要删除的目标"));
    EXPECT_EQ(programEditor(), nullptr);
    prompter.clear();

    select("时钟");
    trigger(name::modifyItem);
    QWidget* editor = programEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->windowTitle(), "修改程序");
    EXPECT_EQ(findNamed<QPushButton>(*editor, program::confirmButton)->text(), "修 改");
    EXPECT_EQ(box(editor, program::nameBox)->text(), "时钟");
    EXPECT_EQ(box(editor, program::pathBox)->text(), "xclock");

    box(editor, program::nameBox)->setText("大时钟");
    click(editor, program::confirmButton);
    ASSERT_THAT(prompter.texts(), ElementsAre("数据修改成功！"));
    EXPECT_EQ(prompter.shown()[0].icon, MessageIcon::Information);
    // The modified entry replaces row 1 in place and is not appended.
    EXPECT_EQ(run.rows()[1], "常用工具|大时钟|xclock||");
    EXPECT_THAT(captions(), ElementsAre("终端", "大时钟"));
    EXPECT_EQ(programEditor(), nullptr);
}

TEST_F(EditorsTest, ModifyingAnEntryThatIsGoneSaysSoAndStaysOpen)
{
    select("时钟");
    trigger(name::modifyItem);
    // Clearing the selection after opening makes this modify fail. The website editor instead
    // still changes the entry it opened with.
    list().clearSelection();
    click(programEditor(), program::confirmButton);
    EXPECT_THAT(prompter.texts(), ElementsAre("数据修改失败！"));
    EXPECT_NE(programEditor(), nullptr);
}

TEST_F(EditorsTest, ANameAlreadyInTheCatalogueIsWarnedOfExactly)
{
    const struct {
        const char* prefill;
        bool warned;
    } cases[] = {{"终端", true}, {"时钟", true}, {"时", false}, {"DEBIAN", false}};
    for (const auto& c : cases) {
        prompter.clear();
        // The name is prefilled before the trigger, because the duplicate check runs when the
        // editor opens.
        window->state().intakePrefill.name = c.prefill;
        trigger(name::addProgramItem);
        EXPECT_EQ(prompter.shown().size(), c.warned ? 1u : 0u) << c.prefill;
        if (c.warned) {
            EXPECT_EQ(prompter.shown()[0].title, "提示：");
            EXPECT_EQ(prompter.shown()[0].icon, MessageIcon::Warning);
            EXPECT_EQ(
                prompter.shown()[0].text,
                "发现名称跟现有数据相同,请更改名称!\r\n\r\n否则删除的时候将会删除全部同名数据");
        }
        // Closing the editor and flushing deletions makes the next trigger open a fresh editor,
        // which checks the name again.
        programEditor()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(EditorsTest, OpeningAgainOnlyBringsTheEditorForward)
{
    trigger(name::addProgramItem);
    QWidget* editor = programEditor();
    box(editor, program::nameBox)->setText("typed");
    editor->showMinimized();
    select("终端");
    trigger(name::modifyItem);
    // The editor already open is reused and not filled again, but its mode switches to Modify.
    EXPECT_EQ(programEditor(), editor);
    EXPECT_FALSE(editor->isMinimized());
    EXPECT_EQ(box(editor, program::nameBox)->text(), "typed"); // not filled again
    EXPECT_EQ(window->state().programEditorMode, intake::EditorMode::Modify);
}

TEST_F(EditorsTest, TheFileDialogRemembersTheFileChosenLast)
{
    trigger(name::addProgramItem);
    QWidget* editor = programEditor();

    // No answer is queued, so the dialog counts as cancelled and the box stays empty.
    pressOn(editor, program::iconPicture); // cancelled before anything was chosen
    EXPECT_TRUE(box(editor, program::iconPathBox)->text().isEmpty());

    // Answers are used in order: a path first, then nullopt, which cancels. A cancel keeps the
    // text already in the box.
    files.answers = {"/opt/tools/run", std::nullopt};
    pressOn(editor, program::pathBox);
    EXPECT_EQ(box(editor, program::pathBox)->text(), "/opt/tools/run");
    pressOn(editor, program::pathBox);
    EXPECT_EQ(box(editor, program::pathBox)->text(), "/opt/tools/run");

    // There are 3 requests: one from the icon picture and two from the path box, all with the icon
    // filter.
    ASSERT_EQ(files.requests.size(), 3u);
    for (const auto& request : files.requests) // from the first click on
        EXPECT_EQ(request.filter, "图标文件|*.ico;*.ilc;*.exe;*.dll");
    EXPECT_TRUE(files.requests[0].initialFolder.empty());
}

TEST_F(EditorsTest, ThePictureShowsTheChosenIconAndStoresTheFileItself)
{
    const auto icon = writeIcon("app.ico");
    trigger(name::addProgramItem);
    QWidget* editor = programEditor();
    files.answers = {icon};
    // A readable icon both fills the picture and puts its path into the icon path box.
    pressOn(editor, program::iconPicture);

    EXPECT_FALSE(findNamed<QLabel>(*editor, program::iconPicture)->pixmap().isNull());
    EXPECT_EQ(box(editor, program::iconPathBox)->text().toStdString(), icon);

    files.answers = {run.folder.file("app.ilc")};
    pressOn(editor, program::iconPicture);
    // This .ilc gives no picture, yet its path is still stored.
    EXPECT_TRUE(findNamed<QLabel>(*editor, program::iconPicture)->pixmap().isNull());
    EXPECT_EQ(box(editor, program::iconPathBox)->text().toStdString(), run.folder.file("app.ilc"));

    // A picture shows as the list shows it.
    QImage green(64, 64, QImage::Format_ARGB32);
    green.fill(Qt::green);
    const std::string picture = run.folder.file("green.png");
    green.save(QString::fromStdString(picture));
    files.answers = {picture};
    pressOn(editor, program::iconPicture);
    const QImage shown = findNamed<QLabel>(*editor, program::iconPicture)->pixmap().toImage();
    ASSERT_FALSE(shown.isNull());
    // The centre pixel is sampled, so the check holds whatever size the picture is scaled to.
    EXPECT_EQ(shown.pixelColor(shown.width() / 2, shown.height() / 2), QColor(Qt::green));
    EXPECT_EQ(box(editor, program::iconPathBox)->text().toStdString(), picture);
}

// The run folder's "1.ico" is the user's: a file of their own, or a link to a file anywhere.
// Previews at opening and on a picture click leave both exactly as they were.
TEST_F(EditorsTest, PreviewsLeaveAUsersOneIcoAndTheFileALinkOfThatNamePointsToUntouched)
{
    namespace fs = std::filesystem;
    const auto icon = writeIcon("app.ico");
    const corvella::testing::TempFolder elsewhere;
    const std::string target = elsewhere.write("precious.txt", "the user's own bytes\n");
    const std::string own = writeIcon("own.ico");
    const std::string ownBytes = corvella::testing::readFile(own);
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> place;
        std::string checked;
        std::string bytes;
    };
    std::vector<Case> cases = {
        {"a file of the user's", [&](const fs::path& at) { fs::copy_file(own, at); },
         run.folder.file("1.ico"), ownBytes},
    };
    // Windows users cannot make links.
    if (corvella::testing::filesHavePosixModesAndLinks())
        cases.push_back({"a link to a file elsewhere",
                         [&](const fs::path& at) { fs::create_symlink(target, at); }, target,
                         "the user's own bytes\n"});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case makes "1.ico" afresh in the run folder, as either a user's copy or a symlink.
        const fs::path scratchName = run.folder.path() / "1.ico";
        fs::remove(scratchName);
        c.place(scratchName);
        window->state().intakePrefill.programPath = icon;
        trigger(name::addProgramItem);
        QWidget* editor = programEditor();
        ASSERT_NE(editor, nullptr);
        files.answers = {icon};
        pressOn(editor, program::iconPicture);
        EXPECT_FALSE(findNamed<QLabel>(*editor, program::iconPicture)->pixmap().isNull());
        click(editor, program::cancelButton);

        // The file that was checked keeps its bytes after the preview and the cancel.
        EXPECT_EQ(corvella::testing::readFile(c.checked), c.bytes);
        // The scratch name stays a symlink only in the link case.
        EXPECT_EQ(fs::is_symlink(scratchName), c.checked == target);
    }
}

TEST_F(EditorsTest, AWebsiteIsAddedWithTheBrowserIconAndTheCurrentCategoryListed)
{
    window->state().intakePrefill.websiteAddress = "https://www.debian.org/News/";
    trigger(name::addWebsiteItem);
    QWidget* editor = websiteEditor();
    ASSERT_NE(editor, nullptr);
    // The website editor starts in the website category.
    EXPECT_EQ(categories(editor)->currentText(), "网站收藏");
    EXPECT_EQ(box(editor, website::addressBox)->text(), "https://www.debian.org/News/");

    click(editor, website::confirmButton);
    EXPECT_THAT(prompter.texts(), ElementsAre("请输入网站名称"));
    prompter.clear();

    box(editor, website::nameBox)->setText("Debian 新闻");
    click(editor, website::confirmButton);
    ASSERT_THAT(prompter.texts(), ElementsAre("数据添加成功！"));
    EXPECT_EQ(prompter.shown()[0].icon, MessageIcon::Information);
    const auto stored = run.rows().back();
    // Only the empty path field and the address are checked exactly. The icon field between them
    // is not compared.
    EXPECT_TRUE(stored.starts_with("网站收藏|Debian 新闻||")) << stored;
    EXPECT_TRUE(stored.ends_with("|https://www.debian.org/News/")) << stored;
    EXPECT_THAT(captions(), ElementsAre("终端", "时钟"));
    EXPECT_EQ(websiteEditor(), nullptr);
}

TEST_F(EditorsTest, ModifyingAWebsiteChangesItsNameAndAddress)
{
    // Switches the list to the website category so that its entry can be selected.
    findNamed<QPushButton>(*window, name::categoryButton("网站收藏").c_str())->click();
    select("Debian");
    trigger(name::modifyItem);
    EXPECT_EQ(programEditor(), nullptr);
    QWidget* editor = websiteEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->windowTitle(), "修改网站");
    EXPECT_EQ(findNamed<QPushButton>(*editor, website::confirmButton)->text(), "修 改");
    EXPECT_EQ(box(editor, website::nameBox)->text(), "Debian");
    EXPECT_EQ(box(editor, website::addressBox)->text(), "https://www.debian.org/");
    EXPECT_EQ(categories(editor)->currentText(), "网站收藏");

    box(editor, website::nameBox)->setText("");
    click(editor, website::confirmButton);
    EXPECT_THAT(prompter.texts(), ElementsAre("请输入网站名称"));
    prompter.clear();

    box(editor, website::nameBox)->setText("Debian 新闻");
    box(editor, website::addressBox)->setText("https://www.debian.org/News/");
    list().clearSelection(); // the entry named when the editor opened is the one changed
    click(editor, website::confirmButton);
    ASSERT_THAT(prompter.texts(), ElementsAre("数据修改成功！"));
    // Row 2 is replaced in place with the new name and address, and the row count stays 3.
    EXPECT_EQ(run.rows()[2], "网站收藏|Debian 新闻|||https://www.debian.org/News/");
    EXPECT_THAT(captions(), ElementsAre("Debian 新闻"));
    EXPECT_EQ(websiteEditor(), nullptr);
    EXPECT_EQ(run.rows().size(), 3u);
}

TEST_F(EditorsTest, CancelListsTheCategoryAgain)
{
    drop({run.folder.write("tool.desktop", "[Desktop Entry]\nType=Application\nName=工具\n"
                                           "Exec=/usr/bin/tool --go %U\n")});
    ASSERT_NE(programEditor(), nullptr);
    // While the editor from the drop is open, the list shows a third, placeholder item.
    EXPECT_EQ(list().count(), 3); // the placeholder
    click(programEditor(), program::cancelButton);
    EXPECT_THAT(captions(), ElementsAre("终端", "时钟"));
}

// A launcher is dropped to clear it off the desktop: the entry keeps the icon file the launcher
// names, and shows it once the launcher is gone.
TEST_F(EditorsTest, ADroppedLauncherIsStoredWithTheIconFileItNames)
{
    // A launcher's values take backslashes as escapes: a Windows path is written with slashes.
    const std::string icon = std::filesystem::path(writeIcon("tool.ico")).generic_string();
    const std::string launcher =
        run.folder.write("tool.desktop", "[Desktop Entry]\nType=Application\nName=工具\n"
                                         "Exec=/usr/bin/tool --go %U\nIcon=" +
                                             icon + "\n");
    drop({launcher});
    ASSERT_NE(programEditor(), nullptr);
    EXPECT_EQ(box(programEditor(), program::iconPathBox)->text().toStdString(), icon);
    EXPECT_FALSE(findNamed<QLabel>(*programEditor(), program::iconPicture)->pixmap().isNull());
    click(programEditor(), program::confirmButton);
    // The %U field code in Exec is left out of the stored path, while the --go argument stays.
    EXPECT_EQ(run.rows().back(), "常用工具|工具|/usr/bin/tool --go|" + icon + "|");

    // The launcher file is removed, yet the entry still shows its red icon from the stored icon
    // file.
    std::filesystem::remove(launcher);
    findNamed<QPushButton>(*window, name::categoryButton("常用工具").c_str())->click();
    ASSERT_EQ(list().count(), 3);
    const QImage shown = item(2).icon().pixmap(32, 32).toImage();
    EXPECT_EQ(shown.pixelColor(16, 16), QColor(Qt::red));

    // Dropping a program puts the program's own path into the icon path box.
    drop({"/opt/tools/Foo.EXE"});
    EXPECT_EQ(box(programEditor(), program::iconPathBox)->text(), "/opt/tools/Foo.EXE");
}

TEST_F(EditorsTest, AProgramWithoutAnEndingOpensTheProgramEditor)
{
    if (!corvella::testing::filesHavePosixModesAndLinks())
        GTEST_SKIP() << "Windows programs have an ending, and its files no execute bits";
    const std::string program = run.folder.write("xterm", "#!/bin/sh\n");
    // The execute bit is what lets a file with no ending count as a program.
    std::filesystem::permissions(program, std::filesystem::perms::owner_exec,
                                 std::filesystem::perm_options::add);
    drop({program});
    QWidget* editor = programEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->windowTitle(), "添加程序");
    EXPECT_EQ(box(editor, program::nameBox)->text(), "xterm");
    EXPECT_EQ(box(editor, program::pathBox)->text().toStdString(), program);
}

TEST_F(EditorsTest, AWebLinkLauncherOpensTheWebsiteEditor)
{
    drop({run.folder.write("news.desktop", "[Desktop Entry]\nType=Link\nName=Debian 新闻\n"
                                           "URL=https://www.debian.org/News/\n")});
    EXPECT_EQ(programEditor(), nullptr);
    QWidget* editor = websiteEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(box(editor, website::nameBox)->text(), "Debian 新闻");
    EXPECT_EQ(box(editor, website::addressBox)->text(), "https://www.debian.org/News/");
    // A web link launcher adds no placeholder, so the list stays at the fixture's 2 items.
    EXPECT_EQ(list().count(), 2); // no placeholder
}

TEST_F(EditorsTest, DropsFillTheEditorsAndTheirPrefillStays)
{
    drop({"/opt/tools/Foo.EXE"});
    QWidget* editor = programEditor();
    ASSERT_NE(editor, nullptr);
    // The name is the file name without its ending, so Foo.EXE gives "Foo".
    EXPECT_EQ(box(editor, program::nameBox)->text(), "Foo");
    EXPECT_EQ(box(editor, program::pathBox)->text(), "/opt/tools/Foo.EXE");
    editor->close();

    drop({run.folder.write("News.url",
                           "[InternetShortcut]\r\nURL=https://www.debian.org/News/\r\n")});
    editor = websiteEditor();
    ASSERT_NE(editor, nullptr);
    // For a .url drop, the name keeps the whole file name, ending included.
    EXPECT_EQ(box(editor, website::nameBox)->text(), "News.url");
    EXPECT_EQ(box(editor, website::addressBox)->text(), "https://www.debian.org/News/");
    editor->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // A text file opens no editor, but its name becomes the prefill while the address from the
    // earlier drop stays.
    drop({"/home/u/a.txt"});
    EXPECT_EQ(programEditor(), nullptr);
    trigger(name::addWebsiteItem);
    EXPECT_EQ(box(websiteEditor(), website::nameBox)->text(), "a.txt");
    EXPECT_EQ(box(websiteEditor(), website::addressBox)->text(), "https://www.debian.org/News/");
}

TEST(DropFeedback, FollowsTheKeysAndWhatTheSourceAllows)
{
    // Expected feedback from the table: with no keys, copy if it is allowed, otherwise move,
    // otherwise link. Shift gives move, Control gives copy, and both keys together give ignore.
    const auto all = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
    const struct {
        Qt::DropActions possible;
        Qt::KeyboardModifiers keys;
        Qt::DropAction shown;
    } cases[] = {
        {all, Qt::NoModifier, Qt::CopyAction},
        {Qt::MoveAction | Qt::LinkAction, Qt::NoModifier, Qt::MoveAction},
        {Qt::LinkAction, Qt::NoModifier, Qt::LinkAction},
        {all, Qt::ShiftModifier, Qt::MoveAction},
        {all, Qt::ControlModifier, Qt::CopyAction},
        {all, Qt::ControlModifier | Qt::ShiftModifier, Qt::IgnoreAction},
    };
    for (const auto& c : cases)
        EXPECT_EQ(dropFeedback(c.possible, c.keys), c.shown);
}

} // namespace
} // namespace corvella::mainwindow
