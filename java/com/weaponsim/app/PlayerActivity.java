package com.weaponsim.app;

import com.weaponsim.host.HostActivity;

/** The app's activity. Native code reads {@link #currentActivity} afresh on every plugin call:
 * the host may replace its activity at any time. */
public final class PlayerActivity extends HostActivity {
    public static PlayerActivity currentActivity = new PlayerActivity("main");

    public PlayerActivity(String name) {
        super(name);
    }
}
