#!/usr/bin/python3
"""Rewrites the text detector so that Debian 12's OpenCV DNN loads it and runs it fast.

The model clips with three inputs (data, min, max), as ONNX has done since opset 11; OpenCV 4.6
takes a Clip only with one input and its bounds as attributes. Every bound here is a constant,
so each Clip gets its bounds as attributes and keeps its data input alone.

The model declares an input of any size, and OpenCV then knows no layer's shape while it builds
the net: it takes each product of a feature map with its per-channel attention weights for a
general broadcast product, the slowest of its element-wise paths. With an input shape declared,
it builds them as channel scales, and the whole net runs in about three quarters of the time.
No layer of this model depends on the input's size (the upsampling goes by fixed factors), so
the net still takes input of any size and gives the same map, to the last bit, as before.

Usage: convert-text-model.py SOURCE.onnx TARGET.onnx
"""
import sys

import onnx
from onnx import helper, numpy_helper


def constant_values(graph):
    values = {}
    for node in graph.node:
        if node.op_type == "Constant":
            for attribute in node.attribute:
                if attribute.name == "value":
                    values[node.output[0]] = numpy_helper.to_array(attribute.t)
    for initializer in graph.initializer:
        values[initializer.name] = numpy_helper.to_array(initializer)
    return values


def bound(values, name, default):
    if not name:
        return default
    if name not in values:
        raise SystemExit(f"Clip bound {name} is not a constant")
    return float(values[name].reshape(-1)[0])


# Any size would do; this is the model's input for a 1440 × 900 screen.
DECLARED_INPUT = (1, 3, 640, 1024)


def declare_input_shape(graph):
    dimensions = graph.input[0].type.tensor_type.shape.dim
    if len(dimensions) != len(DECLARED_INPUT):
        raise SystemExit("the model's input is not an image batch: not the expected model")
    for dimension, value in zip(dimensions, DECLARED_INPUT):
        dimension.ClearField("dim_param")
        dimension.dim_value = value


def convert(source, target):
    model = onnx.load(source)
    graph = model.graph
    values = constant_values(graph)
    rewritten = 0
    for node in graph.node:
        if node.op_type != "Clip" or len(node.input) == 1:
            continue
        inputs = list(node.input) + ["", ""]
        low = bound(values, inputs[1], -3.4e38)
        high = bound(values, inputs[2], 3.4e38)
        del node.input[1:]
        node.attribute.extend([helper.make_attribute("min", low), helper.make_attribute("max", high)])
        rewritten += 1
    # Constants that only fed the bounds are now unused; drop them to keep the graph clean.
    used = {name for node in graph.node for name in node.input} | {output.name for output in graph.output}
    unused = [node for node in graph.node if node.op_type == "Constant" and node.output[0] not in used]
    for node in unused:
        graph.node.remove(node)
    if rewritten == 0:
        raise SystemExit("no Clip node to rewrite: not the expected model")
    declare_input_shape(graph)
    onnx.save(model, target)


if __name__ == "__main__":
    if len(sys.argv) != 3:
        raise SystemExit(__doc__)
    convert(sys.argv[1], sys.argv[2])
