package com.weaponsim.host;

/** What the host gives plugins: the activity they act for. Plugins take this base type, so
 * any activity of the host can be handed to them. */
public class HostActivity {
    private final String name;

    protected HostActivity(String name) {
        this.name = name;
    }

    public String getName() {
        return name;
    }
}
