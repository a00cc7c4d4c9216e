package com.weaponsim.torch;

import com.weaponsim.host.HostActivity;
import java.util.ArrayDeque;
import java.util.Objects;

/** The torch plugin: static {@code on} and {@code off}, each given the host's activity. Off the
 * phone the lamp is a flag that a listener sees change. Every call is recorded, and the
 * plugin can be told to fail, so native callers can see what arrived. */
public final class TorchPlugin {
    /** Told of each change of the lamp, on the caller's thread. */
    public interface Listener {
        void lampChanged(boolean lit);
    }

    /** The record keeps the latest calls only: a saber calls every frame. */
    public static final int MAX_RECORDED_CALLS = 1000;

    private static final ArrayDeque<String> calls = new ArrayDeque<>();
    private static boolean lit;
    private static Listener listener;
    private static String failure;

    private TorchPlugin() {}

    public static void on(HostActivity activity) {
        call("on", activity, true);
    }

    public static void off(HostActivity activity) {
        call("off", activity, false);
    }

    private static synchronized void call(String method, HostActivity activity, boolean light) {
        Objects.requireNonNull(activity, method + " needs the current activity");
        if (calls.size() == MAX_RECORDED_CALLS) {
            calls.removeFirst();
        }
        calls.addLast(method + " " + activity.getName());
        if (failure != null) {
            throw new IllegalStateException(failure);
        }
        if (lit != light) {
            lit = light;
            if (listener != null) {
                listener.lampChanged(light);
            }
        }
    }

    public static synchronized boolean isLit() {
        return lit;
    }

    public static synchronized void setListener(Listener l) {
        listener = l;
    }

    /** The calls since the last {@link #reset} (the latest {@link #MAX_RECORDED_CALLS}), as
     * "method activity", one a line. */
    public static synchronized String callLog() {
        return String.join("\n", calls);
    }

    /** Every later call throws an IllegalStateException with this message; null: none do. */
    public static synchronized void failWith(String message) {
        failure = message;
    }

    /** Dark, no calls recorded, not failing; the listener stays. */
    public static synchronized void reset() {
        calls.clear();
        lit = false;
        failure = null;
    }
}
