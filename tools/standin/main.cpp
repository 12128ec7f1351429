// The stand-in servers as one program beside the desktop client: it serves on loopback
// ports the system picks and writes the client settings file that points the client at
// them (with the public key of its signing key), then serves until it is stopped. The
// players live in a SQLite database in the data directory, so that they outlive restarts.
#include <CLI/CLI.hpp>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <random>

#include "engine/base/FileUtils.h"
#include "engine/base/Json.h"
#include "engine/base/Log.h"
#include "engine/crypto/Signature.h"
#include "standin/FaultOptions.h"
#include "standin/game/GameServer.h"
#include "standin/game/NoticeBoard.h"
#include "standin/update/UpdateServer.h"
#include "standin/update/UpdateSite.h"
#include "standin/web/WebService.h"

namespace {

volatile std::sig_atomic_t stopRequested = 0;

void onSignal(int) {
    stopRequested = 1;
}

std::optional<eng::crypto::SigningKey> loadKey(const std::string& path) {
    std::ifstream in(path);
    if (!in) return std::nullopt;
    std::string pem((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return eng::crypto::SigningKey::fromPem(pem);
}

// Parses and applies each fault of the command line; false after the first it refuses.
bool applyFaults(
    const std::vector<std::string>& texts,
    const std::function<std::optional<std::string>(const standin::FaultSpec&)>& apply) {
    for (const std::string& text : texts) {
        auto spec = standin::parseFault(text);
        auto error = spec ? apply(*spec) : std::optional<std::string>("not a fault");
        if (error) {
            std::fprintf(stderr, "fault %s: %s\n", text.c_str(), error->c_str());
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App cli{"Loopback stand-ins of the servers the Fernwhistle client talks to"};
    std::string endpointsOut;
    std::string keyFile = std::string(FW_PACKAGE_ROOT) + "/keys/standin-update.pem";
    std::string content;
    double contentVersion = 1;
    cli.add_option("--endpoints-out", endpointsOut, "Write the client settings file here");
    cli.add_option("--key", keyFile, "The update server's Ed25519 signing key (PEM)")
        ->capture_default_str();
    cli.add_option("--content", content, "Serve the files of this folder as the hot update");
    cli.add_option("--content-version", contentVersion, "The version of those files")
        ->capture_default_str();
    std::vector<int> gamePorts{0};
    cli.add_option("--game-port", gamePorts, "The game server's ports (0: one the system picks)")
        ->capture_default_str();
    std::string dataDir;
    cli.add_option("--data-dir", dataDir,
                   "Keep the players in standin.db in this folder (default: in memory only)");
    std::uint64_t seed = 0;
    cli.add_option("--seed", seed, "Seed of the draws and made-up players (default: a random one)");
    std::vector<std::string> gameFaults, webFaults;
    cli.add_option("--fault", gameFaults,
                   std::string("A game server fault, ") + standin::kGameFaultHelp);
    cli.add_option("--web-fault", webFaults,
                   std::string("A web service fault, ") + standin::kWebFaultHelp);
    std::int64_t crashAfter = 0;
    cli.add_option("--crash-after-writes", crashAfter,
                   "Kill the program (SIGKILL) at its Nth write to the database, to try what a "
                   "crash leaves");
    std::string logLevel = "info";
    cli.add_option("--log-level", logLevel,
                   "trace, debug (every request), info, warn, error or off")
        ->capture_default_str();
    CLI11_PARSE(cli, argc, argv);

    eng::LogLevel level{};
    if (!eng::logging::parseLevel(logLevel, level)) {
        std::fprintf(stderr, "unknown log level: %s\n", logLevel.c_str());
        return 2;
    }
    eng::logging::setLevel(level);
    if (seed == 0) seed = std::random_device{}() | 1u;
    std::shared_ptr<standin::world::World> world;
    try {
        standin::world::World::Options options;
        if (!dataDir.empty()) {
            eng::FileUtils::getInstance().createDirectory(dataDir);
            options.path = dataDir + "/standin.db";
        }
        options.seed = seed;
        options.crashAfterWrites = crashAfter;
        world = std::make_shared<standin::world::World>(options);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    std::printf("players in %s, seed %llu\n", world->path().c_str(),
                static_cast<unsigned long long>(seed));

    auto key = loadKey(keyFile);
    if (!key) {
        std::fprintf(stderr, "cannot read the signing key %s (scripts/setup.sh makes it)\n",
                     keyFile.c_str());
        return 1;
    }
    standin::UpdateSite site(*key);
    if (!content.empty()) site.loadFolder(content, contentVersion, 1);
    standin::UpdateServer update(site);
    if (update.port() <= 0) {
        std::fprintf(stderr, "cannot listen on loopback\n");
        return 1;
    }
    site.setDocument(standin::standinDocument(update.downloadUrl(), site));

    std::unique_ptr<standin::game::GameServer> gameServer;
    try {
        gameServer = std::make_unique<standin::game::GameServer>(
            standin::game::GameServer::Options{gamePorts, true, world});
    } catch (const std::exception& e) {
        std::fprintf(stderr, "cannot listen for the game server: %s\n", e.what());
        return 1;
    }
    standin::game::GameServer& game = *gameServer;
    standin::game::NoticeBoard notices(game);
    const double now = standin::game::NoticeBoard::gameNow();
    notices.post(1, now - 60, now + 7 * 86400, "欢迎来到Fernwhistle农场，祝您丰收愉快！");

    // The web service pays only players logged in on the game server (the world knows).
    standin::web::WebService web(world);
    const bool faultsApplied =
        applyFaults(gameFaults, [&](const auto& f) { return standin::applyGameFault(game, f); }) &&
        applyFaults(webFaults, [&](const auto& f) { return standin::applyWebFault(web, f); });
    if (!faultsApplied) return 2;
    if (!web.start(0)) {
        std::fprintf(stderr, "cannot listen on loopback for the web service\n");
        return 1;
    }

    eng::Json settings = {{"configVellUrl", {update.documentUrl()}},
                          {"startupPublicKey", key->publicKey().toBase64()},
                          {"BaseWebUrl", web.baseUrl()},
                          {"ShareWebUrl", web.baseUrl()},
                          {"relayPangle", web.host()},
                          {"relayKuaishou", web.host()},
                          {"relayGdt", web.host()},
                          {"wechatOauthBase", web.host()},
                          {"desktopTestAvatar", web.headUrl("tester")}};
    eng::Json gameAddr = {{"ip", game.host()}, {"port", game.port()}, {"ports", game.ports()}};
    settings["ServerAddr"] = gameAddr;
    settings["game"] = {{"host", game.host()}, {"port", game.port()}};
    // The document the update server signs points the client at the game stand-in too.
    eng::Json doc = site.document();
    doc["ServerAddr"] = gameAddr;
    site.setDocument(doc);
    std::printf("game server on %s:%d\n", game.host().c_str(), game.port());
    std::printf("web service on %s\n", web.host().c_str());
    if (!endpointsOut.empty() && !eng::FileUtils::getInstance().writeStringToFile(
                                     eng::json::pretty(settings), endpointsOut)) {
        std::fprintf(stderr, "cannot write %s\n", endpointsOut.c_str());
        return 1;
    }
    // A stop from now on ends the main loop, which closes the database.
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    // Read by whoever started the stand-in: the settings file is in place.
    std::printf("update server on %s\nready\n", update.origin().c_str());
    std::fflush(stdout);

    // The HTTP servers run on their own threads; the game server is polled here.
    while (!stopRequested) game.runFor(std::chrono::milliseconds(20));
    return 0;
}
