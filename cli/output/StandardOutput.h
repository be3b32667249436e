#pragma once

// Standard output as the C stream holds it.
class StandardOutput {
public:
    // Flushes it; throws CliError (status 1) with the reason when it or an earlier write failed.
    // Called right after what was printed, so that a write that failed inside the C stream still
    // left its reason in errno.
    static void check();
};
