#include "app/network/ChannelApply.h"

#include "Log.h"

namespace fw::ChannelApply {

void requestChannelApply(E_NotifyTypes type) {
    log("ChannelApply: conversion report", static_cast<int>(type));
}

}  // namespace fw::ChannelApply
