// The device-risk session that the web service checks devices with, fetched from the
// Android app's device-risk service, and the one-way attribution events of two
// advertising networks' Android SDKs.
#pragma once

#include <functional>
#include <string>

namespace fw::tools {

using SessionCallback = std::function<void(const std::string& session)>;

// Android: the session fetch below. Desktop: the placeholder session of the build's
// settings, at once. iOS and others: nothing, and the callback never runs.
void ALYWindControl(SessionCallback callback);
// Android: asks the native service; its reply is a code, ":" and the session, and code
// 10000 with a session holding a non-blank character is a success. A failure tries again
// 1 second later (on the scene running then) while tries are left, and past the last
// shows the box "登录异常(阿里云风控获取会话失败 错误码：<code>)", whose OK ends the app.
// The tries (3) are shared by every fetch of the run and come back with every success.
void ALYAccesssion(SessionCallback callback);

// Android: the GDT and Pangle SDK conversions (1 activation, 2 registration, 3 next day,
// 4 seven days); nothing elsewhere.
void GDTAcceptPut(int eventType);
void CSJAccept(int eventType);

}  // namespace fw::tools
