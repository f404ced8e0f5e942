#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/Options.h"
#include "engine/render/App.h"
#include "engine/services/Network.h"
#include "engine/services/Toast.h"
#include "game/framework/Master.h"
#include "game/load/GameScene.h"
#include "game/load/PlatformServices.h"
#include "game/ui/PopupInternetConnection.h"

namespace ll {
namespace {

// Once the boot is done, says where the network settings are, as OK does on
// a desktop without a settings program.
class HintAfterBoot : public Component {
  public:
    void Update() override {
        if (!Master::HasInstance() || !Master::Instance()->isMasterReady) return;
        SetEnabled(false);
        Toast::Show(PopupInternetConnection::SETTINGS_HINT, 100);
    }
};

// Writes a picture of the no-connection prompt over a running level with the
// toast line under it, in the real game scene, for a look by eye. Set
// LL_CONNECTION_CAPTURE_DIR to a folder to run it.
TEST(ConnectionCapture, WritesThePromptOverALevel) {
    const char* dir = std::getenv("LL_CONNECTION_CAPTURE_DIR");
    if (!dir) GTEST_SKIP() << "set LL_CONNECTION_CAPTURE_DIR to write the picture";
    std::filesystem::path data = std::filesystem::temp_directory_path() / "ll_connection_capture";
    std::filesystem::remove_all(data);
    Options options;
    options.headless = true;
    options.offline = true;
    options.frames = 150;
    options.level = 1;
    options.width = 1280;
    options.height = 720;
    options.dataDir = data.string();
    options.capture = std::string(dir) + "/connection_prompt.png";
    App app;
    ASSERT_TRUE(app.Init(options));
    InstallNetworkService(options);
    GameBootstrap boot;
    ASSERT_TRUE(boot.Prepare(options, app.ContentDir()));
    int code = app.Run([&](Scene& scene, App&) {
        BuildGameScene(scene, boot, options);
        scene.CreateNode("HintAfterBoot")->AddComponent<HintAfterBoot>();
    });
    EXPECT_EQ(code, 0);
    Network::Install(nullptr);
    Toast::Clear();
    std::filesystem::remove_all(data);
}

}  // namespace
}  // namespace ll
