package com.weaponsim.torch;

/** A listener in native code: the desktop build's lamp. {@code device} is the native lamp's
 * address, set by the native side that registered {@link #lampChanged}. */
public final class NativeLamp implements TorchPlugin.Listener {
    private final long device;

    public NativeLamp(long device) {
        this.device = device;
    }

    @Override
    public native void lampChanged(boolean lit);
}
