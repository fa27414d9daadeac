/*
 * Tests the small script language that drives the UI as a player would. Text is first parsed into
 * steps, with panel and field names checked against the declared ones, and a runner then carries
 * the steps out frame by frame against a live engine. ScriptWorld supplies that engine, a manual
 * clock and a sample panel, and its run method joins the two stages and returns the exit code: 0
 * when the script passes, 4 when a step fails. The reason for a failure is read from the runner
 * afterwards. Hooks stand in for the outside world, such as the store and the picture writer.
 */
#include "UITestFixture.h"

#include "engine/ui/UIInput.h"

#include "engine/ui/UINames.h"
#include "engine/ui/UIScript.h"

#include <filesystem>
#include <fstream>

namespace {

using eng::ScriptProgram;
using eng::ScriptStep;
namespace UIScript = eng::UIScript;

// A small panel like the menu's: an object named after its class with named widgets below it,
// on an 800 x 480 screen with a manual clock.
struct ScriptWorld {
    // Time moves by a sixtieth of a second a frame, not with the wall clock, so a wait of 2 s is
    // about 120 frames on any machine.
    std::shared_ptr<eng::ManualClock> clock = std::make_shared<eng::ManualClock>(1.0 / 60);
    eng::Engine engine{{clock, eng::PHYSICS_STEP}};
    // Built from the engine, so it has to be declared after it: members are constructed in
    // declaration order.
    eng::InputSystem inputSystem{engine};
    eng::UIRoot* root = nullptr;
    int starts = 0, backs = 0;
    eng::Object* panel = nullptr;
    eng::UIButton* start = nullptr;
    eng::UIButton* back = nullptr;
    eng::UILabel* money = nullptr;
    eng::UIInput* input = nullptr;

    // Static, so the parse tests can register the names without building an engine. It runs again
    // for every world, so repeating a declaration must do no harm. The entry btItem[3] declares
    // three fields, numbered 0 to 2.
    static void declareNames() {
        eng::UINames::declare("UITestPanel", {"btStart", "btBack", "moneyValue", "nameInput", "btItem[3]"});
        eng::UINames::declare("UITestDialog", {"btOK"});
    }

    eng::Object* rootObject() { return &root->object(); }

    // Input state is shared by the whole process, so it is cleared first. The screen size is set
    // and polled before the root is built, so that the layout starts from 800 x 480. No btItem and
    // no UITestDialog is created here: some tests need names that are declared but not on the
    // screen. The closing frame lets the new objects settle before a script looks at them.
    ScriptWorld() {
        eng::Input::reset();
        engine.systemInfo().screenWidth = 800;
        engine.systemInfo().screenHeight = 480;
        eng::UIScreen::poll(engine);
        root = eng::UIBuild::root(engine);
        declareNames();
        panel = eng::UIBuild::node(rootObject(), "UITestPanel");
        start = eng::UIBuild::button(panel, "btStart", "Start", {200, 60}, eng::UIBuild::ACCENT, [this] { ++starts; }, {0, 60});
        back = eng::UIBuild::button(panel, "btBack", "Back", {120, 50}, eng::UIBuild::SECONDARY, [this] { ++backs; }, {-300, 190});
        money = eng::UIBuild::label(panel, "moneyValue", "1500", 20, eng::UIBuild::TEXT, {300, 200});
        auto* field = eng::UIBuild::sprite(panel, "nameInput", {260, 44}, eng::Color(0.1f, 0.1f, 0.1f, 1), {0, -60});
        input = field->object().addComponent<eng::UIInput>();
        input->label = eng::UIBuild::label(&field->object(), "text", "", 20);
        engine.frame();
    }

    // Runs a script to its end (at most `frames` frames).
    int run(const std::string& text, eng::ScriptHooks hooks = {}, long long frames = 2000) {
        // Without a file name given, failures carry the prefix "script". A parse fault is reported
        // as a test failure here, so scripts that are meant not to parse go to UIScript::parse
        // directly.
        ScriptProgram p = UIScript::parse(text);
        EXPECT_TRUE(p.ok()) << p.errorLine << ": " << p.error;
        // Replaces the runner of an earlier run, so failure() speaks of the latest script. It
        // outlives this call because tests read the message after the exit code.
        runner = std::make_unique<eng::UIScriptRunner>(engine, p, std::move(hooks));
        return runner->runToEnd(frames);
    }
    std::unique_ptr<eng::UIScriptRunner> runner;
    // The runner refers to the engine and is let go while the engine still exists. Input is
    // cleared afterwards so that no key stays down for the next test.
    ~ScriptWorld() {
        runner.reset();
        eng::Input::reset();
    }
};

// Gives each TEST_F a fresh world, while plain tests can create a ScriptWorld themselves.
struct ScriptFixture : ::testing::Test, ScriptWorld {};

TEST(UIScriptParse, EveryStepOfTheLanguageParses) {
    ScriptFixture::declareNames();
    // The script mixes in what a parser could trip over: a comment line, a trailing comment, a
    // hash inside a word, a double blank and a Windows line ending.
    ScriptProgram p = UIScript::parse(
        "# a comment line\n"
        "click UITestPanel.btStart   # trailing comment\n"
        "click UITestPanel.btItem[2]\n"
        "type Rider#1 of  the day   # a name with a hash\n"
        "key Escape\nkey PadA\nhold Up\nrelease Up\n"
        "wait 30\nwait 2.5s\n"
        "until UITestDialog 900s\nuntil UITestDialog\n"
        "expect UITestPanel\nexpect-closed UITestDialog\n"
        "expect-text UITestPanel.moneyValue 1500\n"
        "expect-store currentmoney 1500\n"
        "shot docs/garage.png\r\n");
    ASSERT_TRUE(p.ok()) << p.errorLine << ": " << p.error;
    ASSERT_EQ(p.steps.size(), 16u);
    EXPECT_EQ(p.steps[0].line, 2);
    EXPECT_EQ(p.steps[0].field, "btStart");
    EXPECT_EQ(p.steps[1].field, "btItem[2]");
    // '#' inside a word stays text; only a blank before it starts a comment.
    EXPECT_EQ(p.steps[2].text, "Rider#1 of  the day");
    EXPECT_EQ(p.steps[3].key, eng::Key::Escape);
    EXPECT_EQ(p.steps[4].padButton, static_cast<int>(eng::GamepadButton::A));
    EXPECT_EQ(p.steps[5].kind, ScriptStep::Kind::Hold);
    // A bare number is a count of frames, and a trailing s makes it seconds.
    EXPECT_EQ(p.steps[7].frames, 30);
    EXPECT_DOUBLE_EQ(p.steps[8].seconds, 2.5);
    EXPECT_DOUBLE_EQ(p.steps[9].seconds, 900);
    // Without a limit of its own, an until step gets the default one.
    EXPECT_DOUBLE_EQ(p.steps[10].seconds, UIScript::DEFAULT_UNTIL_SECONDS);
    EXPECT_EQ(p.steps[14].field, "currentmoney");
    EXPECT_EQ(p.steps[14].text, "1500");
    // The carriage return at the end of the script must not become part of the file name.
    EXPECT_EQ(p.steps[15].text, "docs/garage.png");
}

TEST(UIScriptParse, FaultsNameTheirLineBeforeAnythingRuns) {
    ScriptFixture::declareNames();
    struct Case {
        const char* text;
        int line;
        const char* why;
    } cases[] = {
        {"expect UITestPanel\ndance UITestPanel.btStart\n", 2, "unknown step 'dance'"},
        {"click UINoSuchPanel.btStart\n", 1, "there is no panel UINoSuchPanel"},
        {"\n\nclick UITestPanel.btMissing\n", 3, "UITestPanel has no field btMissing"},
        {"click UITestPanel.btItem[3]\n", 1, "UITestPanel has no field btItem[3]"},
        {"click UITestPanel\n", 1, "'UITestPanel' is not PANEL.FIELD"},
        {"until UINoSuchPanel 5s\n", 1, "there is no panel UINoSuchPanel"},
        {"until UITestPanel soon\n", 1, "bad time limit 'soon'"},
        {"wait -3\n", 1, "bad frame count '-3'"},
        {"wait xs\n", 1, "bad wait time 'xs'"},
        {"key Hyper\n", 1, "unknown key 'Hyper'"},
        {"type\n", 1, "type needs the text to type"},
        {"expect-text UITestPanel.nothing 3\n", 1, "UITestPanel has no field nothing"},
        {"shot\n", 1, "shot needs a file name"},
    };
    for (const Case& c : cases) {
        ScriptProgram p = UIScript::parse(c.text);
        EXPECT_EQ(p.errorLine, c.line) << c.text;
        EXPECT_EQ(p.error, c.why) << c.text;
    }
}

// A file that cannot be opened comes back through the same error field as a syntax fault. Just
// part of the message is compared.
TEST(UIScriptParse, AnUnreadableFileIsAFault) {
    ScriptProgram p = UIScript::load("/nonexistent/dir/script.txt");
    EXPECT_FALSE(p.ok());
    EXPECT_NE(p.error.find("cannot read"), std::string::npos);
}

// The counters rise in the buttons' own callbacks, so they show that the clicks arrived and that
// none was doubled. For a button, expect-text compares the caption.
TEST_F(ScriptFixture, ClicksGoThroughThePointerAndChecksPass) {
    int rc = run("click UITestPanel.btStart\nclick UITestPanel.btBack\nclick UITestPanel.btStart\n"
                 "expect UITestPanel\nexpect-text UITestPanel.moneyValue 1500\nexpect-text UITestPanel.btStart Start\n");
    EXPECT_EQ(rc, 0) << runner->failure();
    EXPECT_EQ(starts, 2);
    EXPECT_EQ(backs, 1);
}

TEST(UIScriptRun, FailedStepsReportTheirLineAndWhy) {
    using ScriptFixture = ScriptWorld;
    // Each case may alter a fresh world before its script starts. The names used are all declared,
    // so these scripts parse and fail only when run; btItem[1], for one, is a known field that was
    // never built.
    struct Case {
        std::function<void(ScriptFixture&)> setUp;
        const char* script;
        const char* failure;
    } cases[] = {
        {nullptr, "expect UITestPanel\nexpect-text UITestPanel.moneyValue 99\n",
         "script:2: UITestPanel.moneyValue shows '1500', not '99'"},
        {[](ScriptFixture& f) { f.start->setEnabled(false); }, "click UITestPanel.btStart\n", "script:1: UITestPanel.btStart is disabled"},
        {[](ScriptFixture& f) { f.panel->setActive(false); }, "\nclick UITestPanel.btStart\n", "script:2: UITestPanel is not open"},
        {nullptr, "click UITestPanel.btItem[1]\n", "script:1: UITestPanel.btItem[1] is not on the screen"},
        {nullptr, "expect UITestDialog\n", "script:1: UITestDialog is not open"},
        {nullptr, "expect-closed UITestPanel\n", "script:1: UITestPanel is open"},
        {nullptr, "wait 3\nuntil UITestDialog 2s\n", "script:2: UITestDialog did not open within 2 s"},
        {nullptr, "until UITestPanel.btItem[0] 1s\n", "script:1: UITestPanel.btItem[0] did not show within 1 s"},
        {nullptr, "expect-store money 10\n", "script:1: the store holds no money"},
        {[](ScriptFixture& f) {
             // A dialog's dark layer over the panel takes the tap, as it would a player's.
             eng::UIBuild::dimmer(f.rootObject(), "dimmer", 0.6f, 50);
         },
         "click UITestPanel.btStart\n", "script:1: UITestPanel.btStart is covered by dimmer"},
    };
    for (Case& c : cases) {
        ScriptWorld f;
        if (c.setUp) c.setUp(f);
        // Lets the change made by setUp take effect before the first step looks at the panel.
        f.engine.frame();
        // The 2 s limit needs about 120 frames, well under the 2000 that run allows, so it is the
        // step's own time limit that ends the script.
        EXPECT_EQ(f.run(c.script), 4) << c.script;
        EXPECT_EQ(f.runner->failure(), c.failure);
        // A click that is refused must not reach the button behind it.
        EXPECT_EQ(f.starts, 0);
    }
}

TEST_F(ScriptFixture, UntilWaitsInGameTimeForAPanelThatOpensLater) {
    // The dialog opens after 1.5 s of game time.
    eng::Object* holder = engine.createObject("holder");
    // The root is read when the timer fires, not when start runs, so it may be assigned after
    // addComponent has returned.
    struct Opener : eng::Component {
        eng::Object* root = nullptr;
        void start() override {
            invoke("open", 1.5f, [this] {
                eng::Object* d = eng::UIBuild::node(root, "UITestDialog");
                eng::UIBuild::button(d, "btOK", "OK", {100, 50}, eng::UIBuild::ACCENT, nullptr, {0, -150});
            });
        }
    };
    holder->addComponent<Opener>()->root = rootObject();
    double before = engine.time().unscaledTime();
    EXPECT_EQ(run("until UITestDialog.btOK 5s\nclick UITestDialog.btOK\nwait 0.5s\n"), 0) << runner->failure();
    double took = engine.time().unscaledTime() - before;
    // The dialog takes 1.5 s to open and the last step waits 0.5 s, about 2 s in all. The range
    // leaves room for the frames spent on the click, and falls far short of the 5 s limit, so
    // until must end as soon as the button shows.
    EXPECT_GT(took, 1.9);
    EXPECT_LT(took, 2.3);
}

// No click comes first: the type step has to get the text into the input by itself, with the blank
// between the words kept.
TEST_F(ScriptFixture, TypedTextReachesTheInputField) {
    EXPECT_EQ(run("type Rider One\nexpect-text UITestPanel.nameInput Rider One\n"), 0) << runner->failure();
    EXPECT_EQ(input->value(), "Rider One");
}

TEST_F(ScriptFixture, KeysArePressedForOneFrameAndHeldKeysAreReported) {
    int downs = 0, upFrames = 0;
    struct Watch : eng::Component {
        int* downs;
        int* ups;
        void update() override {
            // Counts the frames that see the key go down, so a press lasting several frames still
            // gives 1 but a repeated one does not.
            if (eng::Input::getKeyDown(eng::Key::Escape)) ++*downs;
            if (eng::Input::getKeyUp(eng::Key::Escape)) ++*ups;
        }
    };
    auto* w = engine.createObject("watch")->addComponent<Watch>();
    w->downs = &downs;
    w->ups = &upFrames;
    std::vector<bool> held;
    eng::ScriptHooks hooks;
    hooks.keysHeld = [&](bool h) { held.push_back(h); };
    bool upHeldDuringWait = false;
    // Serves as a probe in the middle of the script: it runs at the expect-store step, after five
    // frames of waiting, and notes whether Up is still down. It returns the expected value so that
    // the step passes.
    hooks.readStore = [&](const std::string&) -> std::optional<std::string> {
        upHeldDuringWait = eng::Input::getKey(eng::Key::UpArrow);
        return "1";
    };
    EXPECT_EQ(run("key Escape\nhold Up\nhold Space\nwait 5\nexpect-store probe 1\nrelease Up\nrelease Space\nwait 2\n", hooks), 0)
        << runner->failure();
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(upFrames, 1);
    EXPECT_TRUE(upHeldDuringWait);
    EXPECT_FALSE(eng::Input::getKey(eng::Key::UpArrow));
    // Told once when the first key goes down and once when the last one is let go.
    EXPECT_EQ(held, (std::vector<bool>{true, false}));
}

TEST_F(ScriptFixture, StoreChecksAndPicturesUseTheHooks) {
    eng::ScriptHooks hooks;
    // An empty optional means that the store has no such key, which is a different failure from
    // holding another value.
    hooks.readStore = [](const std::string& key) -> std::optional<std::string> {
        if (key == "money") return "1500";
        return std::nullopt;
    };
    std::vector<std::string> shots;
    hooks.shot = [&](const std::filesystem::path& f) {
        shots.push_back(f.string());
        // The result tells the runner whether the picture was written; false makes the shot step
        // fail.
        return f.string() != "bad.png";
    };
    EXPECT_EQ(run("expect-store money 1500\nshot a.png\n", hooks), 0) << runner->failure();
    EXPECT_EQ(shots, std::vector<std::string>{"a.png"});
    EXPECT_EQ(run("expect-store money 1400\n", hooks), 4);
    EXPECT_EQ(runner->failure(), "script:1: the store holds money = '1500', not '1400'");
    EXPECT_EQ(run("shot bad.png\n", hooks), 4);
    EXPECT_EQ(runner->failure(), "script:1: could not write bad.png");
    // Headless: nothing is drawn, so the picture is skipped and the step passes.
    EXPECT_EQ(run("shot skipped.png\n"), 0);
}

TEST_F(ScriptFixture, AFieldDrawnElsewhereIsFoundWhileItsPanelIsOpen) {
    // A highlight the panel puts into another screen's tree.
    eng::Object* other = eng::UIBuild::node(rootObject(), "otherScreen");
    int hits = 0;
    eng::UIBuild::button(other, "btOK", "OK", {100, 50}, eng::UIBuild::ACCENT, [&] { ++hits; }, {200, -150});
    engine.frame();
    // The button is already on the screen here, but a panel counts as open by its own object, and
    // there is none yet.
    EXPECT_EQ(run("expect-closed UITestDialog\n"), 0);
    EXPECT_EQ(run("click UITestDialog.btOK\n"), 4);
    EXPECT_EQ(runner->failure(), "script:1: UITestDialog is not open");
    // An empty node with the panel's name is enough to open it, and the search then finds the
    // button under the other screen. The single hit shows that the refused click above pressed
    // nothing.
    eng::UIBuild::node(rootObject(), "UITestDialog");
    engine.frame();
    EXPECT_EQ(run("click UITestDialog.btOK\n"), 0) << runner->failure();
    EXPECT_EQ(hits, 1);
}

TEST_F(ScriptFixture, AScrolledAwayEntryIsStillPressed) {
    // An entry of a list lying outside the screen: the script presses it where it is.
    int far = 0;
    // At scale 1 the button's centre is at 400 + 1200 = 1600 pixels, twice the width of the
    // screen.
    eng::UIBuild::button(panel, "btItem[2]", "Far", {120, 50}, eng::UIBuild::ACCENT, [&] { ++far; }, {1200, 0});
    engine.frame();
    EXPECT_EQ(run("click UITestPanel.btItem[2]\n"), 0) << runner->failure();
    EXPECT_EQ(far, 1);
}

TEST_F(ScriptFixture, RunningOutOfFramesFailsTheRunningStep) {
    EXPECT_EQ(run("expect UITestPanel\nwait 100\n", {}, 20), 4);
    EXPECT_EQ(runner->failure(), "script:2: the script ran out of frames");
}

} // namespace
