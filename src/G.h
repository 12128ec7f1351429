// The client's globals, reached by name: G::app(), G::MainGame(), G::NetClient() and the
// rest. Two lifetimes:
//  - the process: the build configuration and remote settings (NetConfig), the local
//    settings (LocalData) and every other value that survives a restart;
//  - the frame: what the framework start creates (the sound manager, the game object with
//    its data managers, the socket client, the application object). A restart of the game
//    discards the frame and builds a new one.
#pragma once

#include <memory>

namespace fw {

class AppBase;
class MainGame;
class NetClient;
class SoundMng;
class LocalSettings;
struct NetConfig;
class WeChatTable;
class SystemNoticeStore;
class DeviceSave;
struct DeviceRecord;
struct WebGlobals;
class HttpNetwork;
class ChannelApply;
class MsgCenter;
class BaseDataMgr;
struct AdsGlobals;
class MarqueeState;

// What lives as long as the process.
struct Process {
    Process();
    ~Process();
    std::unique_ptr<NetConfig> netConfig;
    std::unique_ptr<LocalSettings> localData;  // created by the first framework start
    std::unique_ptr<DeviceSave> deviceSave;    // ".DeviceSave", loaded on first use
    std::unique_ptr<DeviceRecord> device;      // the device's description, made on first use
    std::unique_ptr<WeChatTable> wechat;       // the WeChat identifiers of the channels
    std::unique_ptr<SystemNoticeStore> systemNotices;  // made when the first notice comes
    std::unique_ptr<WebGlobals> web;           // the web reports' globals, made on first use
    std::unique_ptr<AdsGlobals> ads;           // the advertising marks and counters
    std::unique_ptr<MarqueeState> marquee;     // the marquee's lottery winners and name tables
    // Modules that every framework start loads afresh; each is made on first use (the
    // conversion reporter before the first frame, at start-up).
    std::shared_ptr<HttpNetwork> httpNetwork;
    std::shared_ptr<ChannelApply> channelApply;
    std::shared_ptr<MsgCenter> msgCenter;
};

// What one framework start creates, in creation order; torn down in reverse.
struct Frame {
    Frame();
    ~Frame();
    std::unique_ptr<SoundMng> soundMng;
    std::unique_ptr<NetClient> netClient;
    std::unique_ptr<MainGame> mainGame;
    std::unique_ptr<AppBase> app;
};

namespace G {

fw::Process& process();
// The current frame; throws when none was started.
fw::Frame& frame();
bool hasFrame();
enum class FrameStart { OpenLoginScene, WithoutLoginScene };
// Builds a new frame (the framework start): the sound manager, the local settings unless
// they exist, the game object with its managers, then the application object, whose
// creation opens the login scene (unless asked not to). An earlier frame is discarded first.
void startFrame(FrameStart how = FrameStart::OpenLoginScene);
// Discards the frame (the start-up road does this before a restart).
void dropFrame();

fw::AppBase& app();
bool hasApp();
fw::MainGame& MainGame();
fw::NetClient& NetClient();
fw::SoundMng& SoundMng();
fw::LocalSettings& LocalData();
bool hasLocalData();
fw::NetConfig& NetConfig();
// The base record's manager of the game object's registry.
fw::BaseDataMgr& BaseDataMgr();
fw::WebGlobals& WebGlobals();
fw::AdsGlobals& AdsGlobals();
fw::HttpNetwork& HttpNetwork();
fw::ChannelApply& ChannelApply();
fw::MsgCenter& MsgCenter();

// Replaces the process state with a fresh one (tests only).
void resetProcessForTests();

}  // namespace G
}  // namespace fw
