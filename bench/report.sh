#!/usr/bin/env bash
# One performance report, every figure from one run on this machine: the frame's tick, the graph
# view's full pass against drawing every segment and over a recorded file, the box of values
# under the mouse, the table's append, opening a week of recording, memory per point, the tick with
# MQTT publishing on against off (the tick, and the CPU over a minute), the tick with web view streams
# and a week's trend for a phone, the full redraw against QCustomPlot's and start-up against a bare
# Qt window.
# Usage: bench/report.sh [build-dir]   (needs python3)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/bench}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" >/dev/null
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
export QT_QPA_PLATFORM=offscreen

run() {  # run name program filter
  "$build/bench/$2" --benchmark_filter="$3" --benchmark_format=json --benchmark_out="$out/$1.json" \
    --benchmark_out_format=json >/dev/null 2>&1
}
run frame bench_frame 'FrameTick'
run graph bench_graph_view 'FullPass10kVs1M'
run column bench_graph_view 'FullPassColumn'
run scale bench_graph_view 'FullPassScale1Vs2'
run viewer bench_graph_view 'ViewerFullPass'
run hover bench_graph_view 'HoverAt'
run newpoint bench_graph_view 'NewPoint1kVs1M'
run load bench_recorded_data 'LoadWeek'
run table bench_table 'TableAddRowShortVsFull|TableAddRowAccessibleShortVsFull|TableBytesPerRow'
run doc bench_doc 'AcquisitionTick'
run alarms bench_alarms 'TickQuietVsToggling|JournalBoundedOverLongRun'
run mqtt bench_mqtt 'TickPublishingOnVsOff|CurrentMessageJson'
run mqttcpu bench_mqtt 'CpuMinutePublishingOnVsOff'
run web bench_web 'TickWebOffVsClients|WeekTrendForPhone'
# QCustomPlot beside the graph view, where its Qt 6 build was found (bench_peers is built then).
if [ -x "$build/bench/bench_peers" ]; then run peers bench_peers 'Peer'; fi
startup=$(bench/startup.sh "$build" 15)
cpu_minute=$(bench/cpu_minute.sh "$build" 60)

python3 - "$out" "$startup" "$cpu_minute" <<'PY'
import json, os, platform, statistics, subprocess, sys
out, startup, cpu_minute = sys.argv[1], sys.argv[2], sys.argv[3].split()

def counters(name, bench):
    with open(os.path.join(out, name + ".json")) as f:
        runs = [b for b in json.load(f)["benchmarks"] if b["name"].startswith(bench) and b.get("run_type") != "aggregate"]
    keys = {k for r in runs for k, v in r.items() if isinstance(v, (int, float))}
    return {k: statistics.median(r[k] for r in runs if k in r) for k in keys}

frame = counters("frame", "BM_FrameTickShortVsFullHistory")
graph = counters("graph", "BM_FullPass10kVs1M")
column = counters("column", "BM_FullPassColumn10kVs1M")
scale = counters("scale", "BM_FullPassScale1Vs2")
table = counters("table", "BM_TableAddRowShortVsFull")
table_read = counters("table", "BM_TableAddRowAccessibleShortVsFull")
rows = counters("table", "BM_TableBytesPerRow")
doc = counters("doc", "BM_AcquisitionTickShortVsLongHistory")
viewer = counters("viewer", "BM_ViewerFullPassVsLive")
load = counters("load", "BM_LoadWeekOfRecording")
hover = counters("hover", "BM_HoverAt1kVs1M")
newpoint = counters("newpoint", "BM_NewPoint1kVs1M")
mqtt = counters("mqtt", "BM_TickPublishingOnVsOff")
alarms = counters("alarms", "BM_TickQuietVsToggling")
alarms_run = counters("alarms", "BM_JournalBoundedOverLongRun")
mqtt_bare = counters("mqtt", "BM_BareTickPublishingOnVsOff")
mqtt_json = counters("mqtt", "BM_CurrentMessageJson")
mqtt_cpu = counters("mqttcpu", "BM_CpuMinutePublishingOnVsOff")
web_tick = counters("web", "BM_TickWebOffVsClients")
web_bare = counters("web", "BM_BareTickWebOffVsClients")
web_trend = counters("web", "BM_WeekTrendForPhone")
cpu = next((l.split(":", 1)[1].strip() for l in open("/proc/cpuinfo") if l.startswith("model name")), platform.processor())
print(f"Kolvat1 performance report: {cpu}, {os.cpu_count()} cores, {platform.system()} {platform.release()}")
print()
print(f"| measure | small | large | ratio |")
print(f"|---|---|---|---|")
print(f"| frame tick, 10^3 / 10^6 points | {frame['short_median_us']:.1f} us | {frame['full_median_us']:.1f} us | {frame['median_ratio']:.2f} |")
print(f"| document tick, short / 10^6 points | {doc['short_median_us']:.1f} us | {doc['long_median_us']:.1f} us | {doc['median_ratio']:.2f} |")
broker = "local broker" if mqtt["with_broker"] else "no broker"
print(f"| document tick recording, MQTT publishing off / on ({broker}) | {mqtt['off_median_us']:.2f} us | {mqtt['on_median_us']:.2f} us | {mqtt['median_ratio']:.2f} |")
print(f"| document tick, alarm words quiet / 32 bits toggling every tick | {alarms['quiet_median_us']:.2f} us | {alarms['toggling_median_us']:.2f} us | {alarms['toggling_ratio']:.2f} |")
print(f"| document tick, alarm words quiet / toggling with the alarm store | {alarms['quiet_median_us']:.2f} us | {alarms['stored_median_us']:.2f} us | {alarms['stored_ratio']:.2f} |")
print(f"| bare document tick (not recording), MQTT publishing off / on | {mqtt_bare['off_median_us']:.2f} us | {mqtt_bare['on_median_us']:.2f} us | {mqtt_bare['median_ratio']:.2f} |")
print(f"| the program's CPU over a minute (bench/cpu_minute.sh), MQTT publishing off / on | {cpu_minute[0]} ms | {cpu_minute[1]} ms | {cpu_minute[2]} |")
print(f"| the document alone, CPU over a minute of ticks, MQTT publishing off / on | {mqtt_cpu['off_cpu_ms']:.1f} ms | {mqtt_cpu['on_cpu_ms']:.1f} ms | {mqtt_cpu['cpu_ratio']:.2f} |")
print(f"| graph full pass, 1-pixel pens, random walks, 10^4 / 10^6 points | {graph['full_10k_ms']:.2f} ms | {graph['full_1M_ms']:.2f} ms | {graph['ratio_1M_to_10k']:.2f} |")
print(f"| of which the polylines | {graph['vertices_10k_ms']:.2f} ms | {graph['vertices_1M_ms']:.2f} ms | {graph['vertices_1M_ms'] / graph['vertices_10k_ms']:.2f} |")
print(f"| ink of the random walks, pixels | {graph['ink_10k_px']:.0f} | {graph['ink_1M_px']:.0f} | {graph['ink_1M_px'] / graph['ink_10k_px']:.2f} |")
print(f"| full pass of a column's temperatures (same ink), 10^4 / 10^6 | {column['full_10k_ms']:.2f} ms | {column['full_1M_ms']:.2f} ms | {column['ratio_1M_to_10k']:.2f} |")
print(f"| graph full pass at 10^6 points, scale 1 / scale 2 | {scale['full_1M_scale1_ms']:.2f} ms | {scale['full_1M_scale2_ms']:.2f} ms | {scale['ratio_scale2_to_1']:.2f} |")
print(f"| the pass's polylines at 10^6, rasteriser / painter's 1-pixel pen | {graph['lines_raster_1M_ms']:.2f} ms | {graph['lines_painter_1M_ms']:.2f} ms | {graph['lines_painter_1M_ms'] / graph['lines_raster_1M_ms']:.1f} |")
print(f"| every segment at 10^6 against the pass | {graph['full_1M_ms']:.2f} ms | {graph['every_point_1M_ms']:.0f} ms | {graph['every_point_to_full']:.0f} |")
print(f"| full pass over a week, live / recorded file's viewer | {viewer['live_600k_ms']:.2f} ms | {viewer['viewer_600k_ms']:.2f} ms | {viewer['viewer_to_live']:.2f} |")
print(f"| graph incremental pass (a new point), 10^3 / 10^6 points | {newpoint['new_point_1k_us']:.1f} us | {newpoint['new_point_1M_us']:.1f} us | {newpoint['ratio_1M_to_1k']:.2f} |")
print(f"| values under the mouse, 12 graphs, 10^3 / 10^6 points: the box's content | {hover['box_1k_us']:.1f} us | {hover['box_1M_us']:.1f} us | {hover['box_1M_us'] / hover['box_1k_us']:.2f} |")
print(f"| the mouse move with the box shown and placed, 10^3 / 10^6 | {hover['move_1k_us']:.1f} us | {hover['move_1M_us']:.1f} us | {hover['move_1M_us'] / hover['move_1k_us']:.2f} |")
print(f"| one repaint of the graph view with the box, 10^3 / 10^6 | {hover['repaint_1k_us']:.1f} us | {hover['repaint_1M_us']:.1f} us | {hover['repaint_1M_us'] / hover['repaint_1k_us']:.2f} |")
print(f"| table append, 10^3 / 10^6 rows | {table['short_median_us']:.2f} us | {table['full_median_us']:.2f} us | {table['median_ratio']:.2f} |")
print(f"| table append with a screen reader following, 10^3 / 10^6 rows | {table_read['short_median_us']:.2f} us | {table_read['full_median_us']:.2f} us | {table_read['median_ratio']:.2f} |")
print()
print(f"memory: history {doc['bytes_per_point']:.1f} B per point, table {rows['table_bytes_per_row']:.3f} B per row"
      f" beyond the history ({rows['accessible_table_bytes_per_row']:.3f} with a screen reader following); graph block extremes {graph['blocks_bytes_per_point'] / 12:.2f} B per point for each shown graph")
print(f"alarm journal after {alarms_run['ticks']:.0f} ticks of 32 bits toggling ({alarms_run['events']:.0f} events): {alarms_run['rows_held']:.0f} rows held,"
      f" {alarms_run['journal_MB_at_cap']:.1f} MB when first at the cap, {alarms_run['journal_MB_at_end']:.1f} MB at the end")
print(f"opening a week of recording (600,000 lines, 30 parameters, extended, {load['file_MB']:.0f} MB): {load['real_time']:.0f} ms,"
      f" {load['bytes_per_point']:.1f} B per point (the live history {load['live_bytes_per_point']:.0f})")
print(f"MQTT: one current message's JSON, written on the network thread: {mqtt_json['real_time']:.1f} us;"
      f" {mqtt['sent']:.0f} messages sent, {mqtt['dropped']:.0f} dropped during the tick benchmark")
print(f"memory per point at 10^6 points, all 30 parameters held, 12 graphs shown: history {graph['history_bytes_per_point']:.1f} B"
      f" + block extremes {graph['blocks_bytes_per_point']:.1f} B = {graph['history_bytes_per_point'] + graph['blocks_bytes_per_point']:.1f} B")
if os.path.exists(os.path.join(out, "peers.json")):
    print()
    print("| full redraw, 12 graphs, 1200 x 500, 1-pixel pens (min / median) | Kolvat1 | QCustomPlot | QCustomPlot / Kolvat1 |")
    print("|---|---|---|---|")
    for bench, name in (("BM_PeerWalks10k", "random walks 10^4"), ("BM_PeerWalks1M", "random walks 10^6"),
                        ("BM_PeerColumn1M", "model temperatures 10^6")):
        p = counters("peers", bench)
        print(f"| {name} | {p['kolvat_min_ms']:.2f} / {p['kolvat_median_ms']:.2f} ms"
              f" | {p['qcustomplot_min_ms']:.2f} / {p['qcustomplot_median_ms']:.2f} ms"
              f" | x{p['ratio_min']:.1f} / x{p['ratio_median']:.1f} |")
else:
    print("QCustomPlot comparison skipped: bench_peers not built (libqcustomplot-dev with its Qt 6 library not installed)")
for name, t in (("document tick recording", web_tick), ("bare document tick", web_bare)):
    print(f"web view, {name}: off {t['off_median_us']:.2f} us, on without a client {t['no_client_median_us']:.2f} us,"
          f" with {t['clients']:.0f} live streams {t['clients_median_us']:.2f} us"
          f" (x{t['clients_to_none']:.2f} of none, x{t['clients_to_off']:.2f} of off)")
print(f"web view:"
      f" a week's trend ({web_trend['points']:.0f} points, 4 graphs, 400 px): {web_trend['json_ms']:.2f} ms to write"
      f" ({web_trend['first_ms']:.0f} ms the first time, building the block extremes), {web_trend['http_ms']:.2f} ms served over HTTP,"
      f" {web_trend['response_kB']:.1f} kB")
print(startup)
PY
